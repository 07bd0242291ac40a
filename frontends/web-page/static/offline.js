// Registers the page's service worker (sw.js), which keeps the app for visits with no network.
// It waits for the app's first frame (saude.ready), so that filling the offline copy does not
// compete with the first visit's own downloads. A browser without service workers simply has no
// offline copy.
"use strict";

window.addEventListener("load", () => {
  if (!("serviceWorker" in navigator)) return;
  const register = () => {
    navigator.serviceWorker.register("sw.js", {scope: "./", updateViaCache: "none"})
        .catch((error) => console.warn("saude: no offline copy: " + error));
  };
  const ready = window.saude && window.saude.ready;
  if (ready) {
    ready.then(register, register);
  } else {
    register();
  }
});
