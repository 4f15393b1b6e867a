// The service worker of the browser game: it keeps every file of one build in a cache
// named after that build, serves the game from it (so it starts and plays offline), and
// lets a new build replace the old cache only when no page of the old one is open.
'use strict';
const BUILD = '@BUILD@';
const FILES = [/*@FILES@*/];
const INDEX_SHA256 = '@INDEX@';
const CACHE = 'corvanta-' + BUILD;

async function sha256(buffer) {
  const digest = await crypto.subtle.digest('SHA-256', buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Straight from the server, never from the browser's HTTP cache.
    const responses = await Promise.all(FILES.map(async (file) => {
      const response = await fetch(new Request(file, {cache: 'reload'}));
      if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
      return [file, response];
    }));
    // The page must be this build's: a server already on a newer build fails the
    // install, which is tried again with that build's worker.
    const index = responses.find(([file]) => file === './')[1];
    if ((await sha256(await index.clone().arrayBuffer())) !== INDEX_SHA256) {
      throw new Error('the page on the server belongs to another build');
    }
    await Promise.all(responses.map(([file, response]) => cache.put(file, response)));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('corvanta-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The score service's answers are live: never cached, never served from the cache.
  if (url.pathname === '/scores' || url.pathname.startsWith('/scores/')) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const key = request.mode === 'navigate' ? './' : request;
    const hit = await cache.match(key, {ignoreSearch: true});
    return hit || fetch(request);
  })());
});
