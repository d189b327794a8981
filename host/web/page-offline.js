// Installs the page's service worker before the game's files are fetched: on a first visit the
// worker downloads every file of the build into its cache and then serves this page, so the
// game's own requests come from that cache and nothing is downloaded twice. The promise settles
// when the worker serves this page; it rejects where the browser has no service workers or the
// install failed (the game then loads from the network as any page).
export function registerOffline() {
  if (!('serviceWorker' in navigator)) {
    return Promise.reject(new Error('this browser has no service workers: the game needs the network'));
  }
  return (async () => {
    const registration = await navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' });
    if (navigator.serviceWorker.controller) return;
    const worker = registration.installing ?? registration.waiting ?? registration.active;
    await new Promise((resolve, reject) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
      worker?.addEventListener('statechange', () => {
        if (worker.state === 'redundant') reject(new Error('the service worker could not keep the build'));
      });
    });
  })();
}
