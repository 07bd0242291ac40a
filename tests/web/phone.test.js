// The phone's side of the app in a page, under node with a browser's window, document and
// navigator made here: links open in new tabs, the teleconsultation app through an intent
// address, the link of the page's address followed as a notification's, the page's visibility
// as pause and resume, exports handed to the share sheet or saved as downloads, the delayed
// notification's request sent under the page's /relay.
//
//   node phone.test.js HARNESS.js ASSETS CASE
"use strict";

require("fake-indexeddb/auto");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const {resolveObjectURL} = require("node:buffer");

const [harness, assets, which] = process.argv.slice(2);
const createModule = require(path.resolve(harness));
const kFolder = "/dados";
const kExports = kFolder + "/exportacoes";
const kStorePage =
    "https://store.example.org/store/apps/details?id=org.example.teleconsulta&hl=pt_BR";
const kAndroid = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Mobile Safari/537.36";
const kDesktop = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Safari/537.36";
const kPageUrl = "http://127.0.0.1:8099/";
// The page's own state in its history entry, which the address's change keeps.
const kHistoryState = {tela: "principal_2"};
// Generous: promises settle in node's event loop, however busy the machine.
const kDeadlineMs = 60000;

// What the page's browser did: tabs opened, places the app's tab went to, events it sent,
// downloads and shares.
function fakeBrowser({search = "", userAgent = kDesktop, share = null, canShare = null} = {}) {
  const seen = {tabs: [], went: [], downloads: [], shares: [], addresses: []};
  const listeners = {};
  const location = {
    href: kPageUrl + search,
    search,
    assign(url) {
      seen.went.push(url);
    },
  };
  const history = {
    state: kHistoryState,
    replaceState(state, title, url) {
      seen.addresses.push({state, url});
    },
  };
  const document = {
    visibilityState: "visible",
    fullscreenElement: null,
    addEventListener(type, listener) {
      (listeners[type] = listeners[type] || []).push(listener);
    },
    createElement(tag) {
      assert.equal(tag, "a");
      const link = {
        style: {},
        click() {
          const blob = resolveObjectURL(link.href);
          seen.downloads.push({name: link.download, rel: link.rel, blob});
        },
        remove() {},
      };
      return link;
    },
    body: {appendChild() {}},
  };
  const window = {
    location,
    open(url, target, features) {
      seen.tabs.push({url, target, features});
      return null;
    },
  };
  const navigator = {userAgent};
  if (share) {
    navigator.share = (data) => {
      seen.shares.push(data);
      return share(data);
    };
    navigator.canShare = canShare;
  }
  Object.assign(globalThis, {window, document, location, history});
  Object.defineProperty(globalThis, "navigator", {value: navigator, configurable: true});
  seen.show = (state) => {
    document.visibilityState = state;
    for (const listener of listeners.visibilitychange || []) listener();
  };
  return seen;
}

// One run of the app in a page of that browser, with the assets' settings changed by those
// given.
async function start(browser, settings = null) {
  const module = await createModule();
  await module.openDataFolder("phone", kFolder);
  const seen = fakeBrowser(browser);
  let settingsFile = "";
  if (settings) {
    const packaged = JSON.parse(fs.readFileSync(path.join(assets, "settings.json"), "utf8"));
    settingsFile = "/settings.json";
    module.FS.writeFile(settingsFile, JSON.stringify(Object.assign(packaged, settings)));
  }
  const failed = module.ccall("harness_start", "string", ["string", "string", "string"],
                              [assets, kFolder, settingsFile]);
  assert.equal(failed, "", "the app did not start");
  const kEvent = /^(open-url|start-activity|leave-full-screen|quit)\b/;
  const eventsOf = (printed) => printed.split("\n").filter((text) => kEvent.test(text));
  const run = {
    module,
    seen,
    // The system's events the page heard, one a line, as the console prints them (but the
    // start's leaving full screen, which every start has).
    events: eventsOf(module.ccall("harness_start_output", "string", [], []))
                .filter((event) => event !== "leave-full-screen"),
    command(line) {
      const printed = module.ccall("harness_command", "string", ["string"], [line]);
      assert.ok(!printed.startsWith("error: "), line + ": " + printed);
      run.events.push(...eventsOf(printed));
      return printed;
    },
    log: () => module.ccall("harness_log", "string", [], []),
    async until(what, holds) {
      const deadline = Date.now() + kDeadlineMs;
      for (;;) {
        run.command("frames 1");
        if (holds()) return;
        if (Date.now() > deadline) assert.fail("never " + what + "; log:\n" + run.log());
        await new Promise((resolve) => setImmediate(resolve));
      }
    },
    // The exported files in the data folder, by name.
    exported() {
      const files = new Map();
      for (const name of module.FS.readdir(kExports)) {
        if (name.startsWith(".")) continue;
        files.set(name, Buffer.from(module.FS.readFile(kExports + "/" + name)));
      }
      return files;
    },
  };
  return run;
}

function lines(log, wanted) {
  return log.split("\n").filter((line) => wanted.some((text) => line.endsWith(text)));
}

async function bytes(file) {
  return Buffer.from(await file.arrayBuffer());
}

// Opens the diary, saves one weight and exports.
function exportOne(run) {
  for (const line of ["press ManagerLinks.btBatimentos(3)", "frames 1", "slide _slider 72.46",
                      "press btGravar", "press btExportar"])
    run.command(line);
}

const cases = {
  // Each web link of the menu opens in a new tab that cannot reach back into the app's page.
  async linksOpenInNewTabs() {
    const run = await start();
    run.command("press btLoja");
    run.command("press btLeiaMais");
    await run.until("opened the tabs", () => run.seen.tabs.length === 2);
    assert.deepEqual(run.seen.tabs, [
      {url: "https://example.org/loja", target: "_blank", features: "noopener,noreferrer"},
      {url: "https://example.org/livros/saude-da-familia", target: "_blank",
       features: "noopener,noreferrer"},
    ]);
    assert.deepEqual(run.seen.went, []);
    assert.deepEqual(run.seen.addresses, [], "an address without a link stays as it is");
  },

  // On Android the page's own tab goes to the app's intent address, the store page its
  // fallback; elsewhere no app is found and the store page opens in a tab.
  async teleconsultaThroughAnIntent() {
    const onAndroid = await start({userAgent: kAndroid});
    onAndroid.command("press btTeleconsulta");
    assert.deepEqual(onAndroid.seen.went, [
      "intent://#Intent;scheme=teleconsulta;package=org.example.teleconsulta;" +
      "S.browser_fallback_url=" + encodeURIComponent(kStorePage) + ";end",
    ]);
    await onAndroid.until("ran a frame", () => true);
    assert.deepEqual(onAndroid.seen.tabs, []);
    assert.deepEqual(onAndroid.events, ["start-activity org.example.teleconsulta"]);

    const elsewhere = await start({userAgent: kDesktop});
    elsewhere.command("press btTeleconsulta");
    await elsewhere.until("opened the store page", () => elsewhere.seen.tabs.length === 1);
    assert.equal(elsewhere.seen.tabs[0].url, kStorePage);
    assert.deepEqual(elsewhere.seen.went, []);
    assert.deepEqual(elsewhere.events, ["open-url " + kStorePage]);
  },

  // A page opened with ?link= is resumed by it: a web address the app accepts replaces the
  // page (a new tab without a touch would be blocked); anything else opens nothing.
  async theAddressLinkIsANotificationLink() {
    const followed = [
      "https://example.org/aviso?id=7&tipo=consulta",
      "http://example.org/aviso",
    ];
    for (const link of followed) {
      const run = await start({search: "?tema=1&link=" + encodeURIComponent(link) + "&b=2"});
      await run.until("followed " + link, () => run.seen.went.length > 0);
      assert.deepEqual(run.seen.went, [link]);
      assert.deepEqual(run.seen.tabs, [], link);
      // The page is left for the link: no quit of its own follows.
      assert.deepEqual(run.events, ["open-url " + link], link);
      assert.deepEqual(lines(run.log(), ["Application Resumed"]).length, 1, run.log());
      // Coming back to the page, or reloading it, does not follow the link again.
      assert.deepEqual(run.seen.addresses,
                       [{state: kHistoryState, url: kPageUrl + "?tema=1&b=2"}]);
    }
    // Not http or https, or not an address: the page hands nothing on, so nothing resumes.
    const dropped = ["javascript:alert(1)", "teleconsulta://sala", "ftp://example.org/x",
                     "example.org/aviso", "", "data:text/html,<b>x</b>"];
    // An address the app itself refuses: this machine's services are no notification's.
    const refused = ["http://127.0.0.1:8099/app_tlv/", "https://user@example.org/"];
    for (const link of [...dropped, ...refused]) {
      const run = await start({search: "?link=" + encodeURIComponent(link)});
      run.command("frames 3");
      assert.deepEqual(run.seen.went, [], link);
      assert.deepEqual(run.seen.tabs, [], link);
      const resumed = lines(run.log(), ["Application Resumed"]).length;
      assert.equal(resumed, refused.includes(link) ? 1 : 0, link + ":\n" + run.log());
      assert.deepEqual(run.seen.addresses, [{state: kHistoryState, url: kPageUrl}], link);
    }
  },

  // The back key on the menu quits the app: the page hears the quit (and leaves for the page
  // before it); nothing opens.
  async theBackKeyOnTheMenuIsTheQuit() {
    const run = await start();
    run.command("back");
    run.command("frames 1");
    assert.deepEqual(run.events, ["quit"]);
    assert.deepEqual(run.seen.tabs, []);
    assert.deepEqual(run.seen.went, []);
  },

  // Hiding and showing the page pauses and resumes the app, in that order.
  async visibilityPausesAndResumes() {
    const run = await start();
    run.command("frames 1");
    assert.deepEqual(lines(run.log(), ["Application Paused", "Application Resumed"]), []);
    run.seen.show("hidden");
    run.seen.show("visible");
    run.command("frames 1");
    const order = lines(run.log(), ["Application Paused", "Application Resumed"]);
    assert.deepEqual(order.map((line) => line.replace(/^.* /, "")), ["Paused", "Resumed"]);
  },

  // The page names the relay by its own origin's /relay, which the app server passes on: the
  // request goes there with the relay's own path after it.
  async theDelayedNotificationReachesTheRelay() {
    globalThis.XMLHttpRequest = require("xhr2");
    const requests = [];
    const relay = http.createServer((req, res) => {
      let body = "";
      req.on("data", (chunk) => (body += chunk));
      req.on("end", () => {
        requests.push({method: req.method, url: req.url, type: req.headers["content-type"], body});
        res.end("agendada");
      });
    });
    await new Promise((resolve) => relay.listen(0, "127.0.0.1", resolve));
    const origin = "http://127.0.0.1:" + relay.address().port;
    const run = await start({}, {notificationRelayUrl: origin + "/relay"});
    run.command("press ManagerLinks.AbrePainelLembrete()");
    run.command("press btNotificacao");
    const sent = "Successfully Sent Message With Delay!\\nFrom web server: agendada";
    await run.until("logged the relay's answer", () => run.log().includes(sent));
    assert.deepEqual(requests, [{
      method: "POST",
      url: "/relay/PushNotificationsTutorial/SendNotificationWithDelay.php",
      type: "application/x-www-form-urlencoded",
      body: "recipient=%2Ftopics%2Fall",
    }]);
    relay.close();
  },

  // Without a share sheet for files, both exported files are downloads under their names,
  // with the bytes the data folder holds.
  async exportsAreDownloads() {
    const run = await start();
    exportOne(run);
    const exported = run.exported();
    assert.equal(exported.size, 2, [...exported.keys()].join(" "));
    assert.deepEqual(run.seen.downloads.map((d) => d.name).sort(), [...exported.keys()].sort());
    for (const download of run.seen.downloads) {
      assert.deepEqual(await bytes(download.blob), exported.get(download.name), download.name);
      assert.equal(download.blob.type,
                   download.name.endsWith(".csv") ? "text/csv" : "application/fhir+json");
    }
    assert.deepEqual(run.seen.shares, []);
  },

  // The share sheet takes the files it can share together (here the spreadsheet); the rest
  // are downloads. A person who closes the sheet gets no download; a sheet that fails
  // otherwise leaves the file a download.
  async exportsGoToTheShareSheet() {
    const outcomes = [
      {name: "shared", answer: () => Promise.resolve(), downloadedAfter: []},
      {name: "closed", answer: () => Promise.reject(new DOMException("closed", "AbortError")),
       downloadedAfter: []},
      {name: "refused",
       answer: () => Promise.reject(new DOMException("no gesture", "NotAllowedError")),
       downloadedAfter: [".csv"]},
    ];
    for (const outcome of outcomes) {
      let settled = false;
      const run = await start({
        share: (data) => outcome.answer(data).finally(() => (settled = true)),
        canShare: (data) => data.files.every((file) => file.type === "text/csv"),
      });
      exportOne(run);
      const exported = run.exported();
      assert.equal(run.seen.shares.length, 1, outcome.name);
      const [share] = run.seen.shares;
      assert.equal(share.title, "Medidas exportadas");
      assert.deepEqual(share.files.map((file) => file.name),
                       [...exported.keys()].filter((name) => name.endsWith(".csv")));
      assert.deepEqual(await bytes(share.files[0]), exported.get(share.files[0].name));
      assert.deepEqual(run.seen.downloads.map((d) => path.extname(d.name)), [".json"],
                       outcome.name);
      await run.until("settled the share", () => settled);
      await new Promise((resolve) => setImmediate(resolve));
      assert.deepEqual(run.seen.downloads.slice(1).map((d) => path.extname(d.name)),
                       outcome.downloadedAfter, outcome.name);
    }
  },
};

cases[which]().then(
  () => process.exit(0),
  (error) => {
    console.error(error);
    process.exit(1);
  });
