// Installs the page's service worker once the game runs (it must not compete with the first
// load). `offlineReady` settles when the worker has every file of this build in its cache and
// serves this page; it rejects where the browser has no service workers.
export function registerOffline() {
  if (!('serviceWorker' in navigator)) {
    return Promise.reject(new Error('this browser has no service workers: the game needs the network'));
  }
  return (async () => {
    await navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' });
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    }
  })();
}
