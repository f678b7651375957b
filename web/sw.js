// Merlon's service worker: the game's files from a cache of this build, so the game starts with no
// network after the first visit. The build writes its stamp and its files' names below; a new build is
// a new sw.js, which the browser fetches at a start (past its cache), caches whole and takes over for
// the next start (the game already running keeps the files it started with).
//
// The files are named by their content (merlon.<hash>.wasm): whatever copy of one the browser already
// holds is the right one, so the worker takes the copies the page has just downloaded, rather than
// downloading everything a second time. The page keeps its name; the copy the browser holds is taken
// only if it carries this build's stamp, else it is asked for afresh, as is the manifest on an update.
const VERSION = '@VERSION@';
const CACHE = 'merlon-' + VERSION;
const PAGE = './';
const MANIFEST = 'manifest.webmanifest';
const NAMED = [@FILES@];
const PAGE_PATHS = [new URL(PAGE, self.location).pathname, new URL('index.html', self.location).pathname];

async function take(request, options) {
  const response = await fetch(request, options);
  if (!response.ok) throw new Error(`${request}: ${response.status}`);
  return response;
}

async function fill(cache) {
  const update = !!self.registration.active;  // an older build is installed: the page has not seen this one
  const held = update ? 'no-cache' : 'force-cache';
  let page = await take(PAGE, {cache: held});
  if (!(await page.clone().text()).includes(VERSION)) page = await take(PAGE, {cache: 'no-cache'});
  // Every file or none: a cache missing the wasm would start nothing offline.
  const [manifest, ...named] =
      await Promise.all([take(MANIFEST, {cache: held}), ...NAMED.map((f) => take(f, {cache: 'force-cache'}))]);
  await Promise.all([cache.put(PAGE, page), cache.put(MANIFEST, manifest),
                     ...NAMED.map((f, i) => cache.put(f, named[i]))]);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then(fill).then(() => self.skipWaiting()));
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
  // The page is kept under the site's own address ('./'), whatever its query.
  const key = PAGE_PATHS.includes(new URL(request.url).pathname) ? PAGE : request;
  event.respondWith(caches.open(CACHE).then((cache) =>
      cache.match(key, {ignoreSearch: true}).then((hit) => hit || fetch(request))));
});
