'use strict';

// Keeps the page's own files, so that the page opens and works with its server gone. Each
// file is answered from the cache at once and fetched again behind, so a new page is taken the
// next time. Nothing beyond the page's folder is asked for or kept.

const kCache = 'eptable-page-v4';
const kFiles = ['./', 'index.html', 'style.css', 'app.js', 'worker.js', 'eptable.js',
  'example.js', 'manifest.webmanifest', 'icon.svg', 'codemirror.js', 'codemirror.css',
  'codemirror-copyright.txt'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== kCache).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Whether a file fetched behind differed from the one kept: the page on show is then older than
// the files kept now, and a reload shows the new version.
let updateReady = false;

async function tellUpdateReady() {
  updateReady = true;
  for (const client of await self.clients.matchAll({type: 'window'})) {
    client.postMessage('eptable-update-ready');
  }
}

// A page that starts asks whether the files kept changed while it loaded.
self.addEventListener('message', (event) => {
  if (event.data === 'eptable-update-ask' && updateReady && event.source) {
    event.source.postMessage('eptable-update-ready');
  }
});

async function sameBody(a, b) {
  const [x, y] = await Promise.all([a.arrayBuffer(), b.arrayBuffer()]);
  if (x.byteLength !== y.byteLength) return false;
  const p = new Uint8Array(x);
  const q = new Uint8Array(y);
  for (let i = 0; i < p.length; ++i) {
    if (p[i] !== q[i]) return false;
  }
  return true;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  // A page opened now is made of the files kept now: nothing newer is known yet.
  if (request.mode === 'navigate') updateReady = false;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const cached = await cache.match(request, {ignoreSearch: true});
    const kept = cached ? cached.clone() : null;
    // Asked of the server itself, past the browser's own cache, so that a new file is seen.
    const fresh = fetch(request.url, {cache: 'no-cache', credentials: 'same-origin'})
        .then(async (response) => {
          if (!response.ok) return response;
          const changed = kept !== null && !(await sameBody(kept, response.clone()));
          await cache.put(request, response.clone());
          if (changed) await tellUpdateReady();
          return response;
        });
    if (cached) {
      fresh.catch(() => {});  // offline: the kept file serves
      return cached;
    }
    return fresh;
  }));
});
