// Keeps the page, the WebAssembly module and the demo data, so that the calculator
// opens without a network once it has been opened with one.
importScripts('precache.js');

const CacheName = `karvelin-${self.PRECACHE_VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CacheName)
      .then((cache) => cache.addAll(self.PRECACHE_FILES))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith('karvelin-') && name !== CacheName)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The kept copy first: the files of one version belong together, and a new version
// comes with a new service worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
    return;
  event.respondWith(
    caches.open(CacheName).then(async (cache) => {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept)
        return kept;
      return fetch(request);
    }));
});
