// What the app asks of the phone's browser (BrowserAndroid, BrowserFileSharing): tabs and
// navigation for links and apps, the page's visibility as the app's pause and resume, the link
// of the page's address, and files handed to the share sheet or saved as downloads. Linked with
// --js-library.
mergeInto(LibraryManager.library, {
  $saudePhone: function () {
    if (!Module.saudePhone) Module.saudePhone = {visibility: null, files: []};
    return Module.saudePhone;
  },

  saude_phone_in_page: function () {
    return typeof window === "object" && typeof document === "object" &&
                   typeof window.open === "function"
               ? 1
               : 0;
  },

  saude_phone_on_android: function () {
    return typeof navigator === "object" && /Android/i.test(navigator.userAgent || "") ? 1 : 0;
  },

  // A new tab that cannot reach back into the app's page.
  saude_phone_open_tab: function (url) {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
  },

  // The app's own tab goes there: an app started through an intent leaves the page as it is.
  saude_phone_go: function (url) {
    window.location.assign(UTF8ToString(url));
  },

  saude_phone_leave_full_screen: function () {
    if (!document.fullscreenElement || !document.exitFullscreen) return;
    document.exitFullscreen().catch(function () {});
  },

  // The page's address may carry a notification's link (?link=URL). It comes from outside: only
  // a well-formed http or https address is handed on, as it was written. Read once: the address
  // loses it, so that coming back to the page (or reloading it) does not follow it again, as
  // an app started anew has a fresh intent.
  $saudeLaunchLink: function () {
    if (typeof location !== "object") return "";
    const address = new URL(location.href);
    const link = address.searchParams.get("link");
    if (link === null) return "";
    address.searchParams.delete("link");
    if (typeof history === "object") history.replaceState(history.state, "", address.href);
    if (!link) return "";
    try {
      const url = new URL(link);
      return url.protocol === "https:" || url.protocol === "http:" ? link : "";
    } catch (notAUrl) {
      return "";
    }
  },

  // The link's size in bytes, 0 without one; then its bytes, once there is room for them.
  saude_phone_launch_link__deps: ["$saudeLaunchLink", "$saudePhone"],
  saude_phone_launch_link: function (buffer, size) {
    const phone = saudePhone();
    if (phone.link === undefined) phone.link = saudeLaunchLink();
    const link = phone.link;
    const bytes = lengthBytesUTF8(link);
    if (bytes > 0 && bytes < size) stringToUTF8(link, buffer, size);
    return bytes;
  },

  saude_phone_watch_visibility__deps: ["$saudePhone"],
  saude_phone_watch_visibility: function () {
    const phone = saudePhone();
    if (phone.visibility) return;
    phone.visibility = [];
    document.addEventListener("visibilitychange", function () {
      phone.visibility.push(document.visibilityState === "hidden" ? 1 : 0);
    });
  },

  // The page's visibility changes in order, one a call: 1 hidden, 0 shown, -1 none left.
  saude_phone_next_visibility__deps: ["$saudePhone"],
  saude_phone_next_visibility: function () {
    const phone = saudePhone();
    if (!phone.visibility || phone.visibility.length === 0) return -1;
    return phone.visibility.shift();
  },

  saude_phone_share_file__deps: ["$saudePhone"],
  saude_phone_share_file: function (name, type, bytes, size) {
    const file = new File([HEAPU8.slice(bytes, bytes + size)], UTF8ToString(name),
                          {type: UTF8ToString(type)});
    saudePhone().files.push(file);
  },

  // The files gathered since the last call: those the share sheet takes go to it together, the
  // rest (and all of them where the browser has no share sheet for files) are downloads. A
  // person who closes the sheet has chosen; any other failure of the sheet falls back to
  // downloads.
  saude_phone_share_send__deps: ["$saudePhone"],
  saude_phone_share_send: function (title) {
    const phone = saudePhone();
    const files = phone.files;
    phone.files = [];
    const text = UTF8ToString(title);
    const download = function (file) {
      const url = URL.createObjectURL(file);
      const link = document.createElement("a");
      link.href = url;
      link.download = file.name;
      link.rel = "noopener";
      link.style.display = "none";
      document.body.appendChild(link);
      link.click();
      link.remove();
      // Revoked later: a download that has just started still reads the address.
      setTimeout(function () {
        URL.revokeObjectURL(url);
      }, 60000);
    };
    const canShare = typeof navigator === "object" && typeof navigator.share === "function" &&
                     typeof navigator.canShare === "function";
    const shared = canShare ? files.filter(function (file) {
      return navigator.canShare({files: [file]});
    }) : [];
    files.filter(function (file) {
      return !shared.includes(file);
    }).forEach(download);
    if (shared.length === 0) return;
    navigator.share({files: shared, title: text}).catch(function (error) {
      if (error && error.name === "AbortError") return;
      shared.forEach(download);
    });
  },
});
