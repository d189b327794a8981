// The page's service worker: every file of the build in one cache named after the build's
// content hash, so that after one visit the game starts with no network. A new build installs
// beside the running one and takes over only when no page of the old one is open (the next
// start), never under a game in play. The remote values (tuning.json) are asked of the network
// first and come from the cache only when it cannot answer. It also shows the game's local
// notifications and brings the game forward when one is tapped.
//
// The build writes the file list and the version in place of the marker below.
const PRECACHE = /* precache */ { version: 'unbuilt', files: [] } /* end precache */;
const CACHE = `pomuta-${PRECACHE.version}`;
const NETWORK_FIRST = new Set(['tuning.json']);

const scopeUrl = new URL(self.registration.scope);
const cachedPaths = new Set(PRECACHE.files.map((f) => new URL(f, scopeUrl).pathname));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(PRECACHE.files.map((f) => new Request(new URL(f, scopeUrl), { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('pomuta-') && name !== CACHE) await caches.delete(name);
    }
    // The first install has no older page to disturb: it serves the open page at once.
    await self.clients.claim();
  })());
});

function cacheKey(request) {
  const url = new URL(request.url);
  if (url.origin !== scopeUrl.origin) return null;
  // A start with any query is the same page.
  if (request.mode === 'navigate' || url.pathname === scopeUrl.pathname) {
    return new URL('index.html', scopeUrl).href;
  }
  return cachedPaths.has(url.pathname) ? url.origin + url.pathname : null;
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const key = cacheKey(request);
  if (key === null) return;
  const name = key.slice(scopeUrl.href.length);
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    if (NETWORK_FIRST.has(name)) {
      try {
        const fresh = await fetch(request);
        if (fresh.ok) return fresh;
      } catch {
        // offline: the copy of the last visit
      }
    }
    const hit = await cache.match(key);
    return hit ?? fetch(request);
  })());
});

self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil((async () => {
    const open = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    if (open.length > 0) return open[0].focus();
    return self.clients.openWindow(scopeUrl.href);
  })());
});
