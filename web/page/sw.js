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

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const cached = await cache.match(request, {ignoreSearch: true});
    const fresh = fetch(request).then((response) => {
      if (response.ok) cache.put(request, response.clone());
      return response;
    });
    if (cached) {
      fresh.catch(() => {});  // offline: the kept file serves
      return cached;
    }
    return fresh;
  }));
});
