// Merlon's service worker: the game's files from a cache of this build, so the game starts with no
// network after the first visit. The build writes its own stamp below; a new build is a new sw.js, which
// the browser fetches in the background at a start, caches whole and takes over for the next start
// (the game already running keeps the files it started with).
const VERSION = '@VERSION@';
const CACHE = 'merlon-' + VERSION;
const FILES = ['./', 'index.html', 'merlon.js', 'merlon.wasm', 'merlon.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  // Every file or none: a cache missing the wasm would start nothing offline.
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(
                          keys.filter((k) => k.startsWith('merlon-') && k !== CACHE).map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request))));
});
