// Keeps this build's files for offline play. Their names carry a hash of their
// content, so a kept file is never out of date: it is answered from the cache
// without asking the network. The page itself (its address, with or without
// options) is asked for first and answered from the cache when there is no
// network. A new build brings a new worker with its own list; once it takes
// over, the files of older builds go. Nothing else is kept here: the player's
// own pictures reach the game from the page, never through a request, and live
// in the game's storage with the progress.
"use strict";

const VERSION = "@VERSION@";
const FILES = ["@FILES@"];
const CACHE = "brisko-" + VERSION;
const PAGE = new URL("./", self.location).href;
// How long the page's own request may take before the kept copy is shown.
const PAGE_WAIT_MS = 4000;

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Most of these are in the browser's HTTP cache from the visit that
      // registered the worker, so this usually downloads nothing.
      await cache.addAll([PAGE, ...FILES]);
      await self.skipWaiting();
    })()
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith("brisko-") && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })()
  );
});

// The kept page stays the one of this worker's files: a newer page that the
// network brings names files that its own worker keeps.
async function page(request) {
  const network = fetch(request);
  network.catch(() => {}); // answered below when the kept copy is not there
  const late = new Promise((resolve) => setTimeout(resolve, PAGE_WAIT_MS));
  try {
    const first = await Promise.race([network, late]);
    if (first) return first;
  } catch {
    // no network: the kept page below
  }
  const kept = await caches.match(PAGE, { cacheName: CACHE });
  return kept || network;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(page(request));
    return;
  }
  event.respondWith(
    caches.match(request, { cacheName: CACHE, ignoreSearch: true }).then((kept) => kept || fetch(request))
  );
});
