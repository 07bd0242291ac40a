// The page's service worker. On the first visit it keeps every file of the build in a cache of
// the build's version: sw-version.js, which the build writes beside the page, names the
// version and lists the files. From then on it answers those files from the cache, so that the
// app opens with no network; an opening of the page itself, with any query (?link=...), is
// answered with the cached index.html. Every other request (the questionnaire's, /relay,
// /speech, the speech token) goes to the network untouched.
//
// A new build is a new sw-version.js, so the browser installs this worker anew: it fills the
// new version's cache from the server, takes over at once and drops the caches of older
// versions.
"use strict";

importScripts("sw-version.js");

const kPrefix = "saude-";
const build = self.saudeBuild;
const cacheName = kPrefix + build.version;
const scope = new URL(self.registration.scope);
const files = new Set(build.files.map((file) => new URL(file, scope).href));
const page = new URL("index.html", scope).href;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // From the server, not the browser's HTTP cache: an older build's file among the new
    // ones would be a page of two builds.
    await cache.addAll([...files].map((url) => new Request(url, {cache: "reload"})));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The cached file that answers the request, or null for the network.
function cachedFor(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  url.hash = "";
  if (request.mode === "navigate" && url.origin === scope.origin &&
      (url.pathname === scope.pathname || url.pathname === new URL(page).pathname)) {
    return page;
  }
  return files.has(url.href) ? url.href : null;
}

self.addEventListener("fetch", (event) => {
  const key = cachedFor(event.request);
  if (!key) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const found = await cache.match(key);
    return found || fetch(event.request);
  })());
});
