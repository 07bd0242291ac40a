// The page's offline copy and installability in Debian's Chromium, headless, over a server on
// 127.0.0.1 (a secure origin for service workers): after one visit with the network the page
// and every file of the build open with none; a new build replaces the old copy; the manifest
// leaves the browser no reason not to offer the install.
//
//   node offline.test.js CASE CMAKE VERSION_SCRIPT STATIC_DIR PAGE_DIR
//
// PAGE_DIR is the built page (build-web/page), or "fixture": the static files with this
// folder's fixture page. With the built page, the app itself must draw its first frame offline.
"use strict";

const assert = require("node:assert/strict");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const [which, cmake, versionScript, staticDir, pageDir] = process.argv.slice(2);
// Generous: the worker fills its cache in the browser's own time, however busy the machine.
const kDeadlineMs = 120000;
const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
};

// The page's files in a folder of the test's own, with the build's sw-version.js.
function servedCopy() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "saude-offline-"));
  if (pageDir === "fixture") {
    fs.cpSync(staticDir, folder, {recursive: true});
    fs.copyFileSync(path.join(__dirname, "fixture", "index.html"), path.join(folder, "index.html"));
  } else {
    fs.cpSync(pageDir, folder, {recursive: true});
  }
  writeVersion(folder);
  return folder;
}

function writeVersion(folder) {
  execFileSync(cmake, ["-DPAGE=" + folder, "-P", versionScript], {stdio: "inherit"});
}

function buildOf(folder) {
  const text = fs.readFileSync(path.join(folder, "sw-version.js"), "utf8");
  const self = {};
  new Function("self", text)(self);
  return self.saudeBuild;
}

// Serves the folder as the app server does: its types and the cross-origin isolation headers.
async function serve(folder) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    requests.push(url.pathname);
    const name = url.pathname === "/" ? "index.html" : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
    });
    res.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {server, requests, origin: "http://127.0.0.1:" + server.address().port};
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "saude-chromium-"));
  return puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--no-first-run", "--disable-gpu-sandbox"],
  });
}

// Waits in the page until the worker of that version controls it and holds every file.
async function untilCached(page, build) {
  await page.waitForFunction(async (version, count) => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (!names.includes("saude-" + version)) return false;
    const cache = await caches.open("saude-" + version);
    return (await cache.keys()).length === count;
  }, {timeout: kDeadlineMs, polling: 200}, build.version, build.files.length);
}

// What the page fetches of each file, as bytes, from wherever the page's fetches go.
async function fetchedFiles(page, files) {
  return page.evaluate(async (names) => {
    const sizes = {};
    for (const name of names) {
      const answer = await fetch(name);
      sizes[name] = answer.ok ? (await answer.arrayBuffer()).byteLength : -answer.status;
    }
    return sizes;
  }, files);
}

function sizesOnDisk(folder, files) {
  return Object.fromEntries(files.map((name) => [name, fs.statSync(path.join(folder, name)).size]));
}

// The page is the app's: it has drawn its first frame, the main menu.
async function appDrew(page) {
  if (pageDir === "fixture") {
    assert.equal(await page.$eval("#menu", (e) => e.textContent), "Menu principal");
    return;
  }
  await page.waitForFunction(() => window.saude && window.saude.frames > 0,
                             {timeout: kDeadlineMs, polling: 200});
  const {out, error} = await page.evaluate(() => window.saude.command("dump"));
  assert.equal(error, null);
  assert.ok(out.includes("Saúde da Família — Menu principal"), "not the main menu: " + out);
}

// Serves a copy of the page's folder, opens it in a browser once with the network and waits until
// the worker holds its build; then runs the case, and closes the browser and the server.
async function afterOneVisit(run) {
  const folder = servedCopy();
  const build = buildOf(folder);
  const {server, origin} = await serve(folder);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(origin + "/", {waitUntil: "load"});
    await untilCached(page, build);
    await run({folder, build, origin, page});
  } finally {
    await browser.close();
    server.close();
  }
}

const cases = {
  opensOfflineAfterOneVisit() {
    return afterOneVisit(async ({folder, build, origin, page}) => {
      await page.setOfflineMode(true);
      await page.reload({waitUntil: "load"});
      await appDrew(page);
      assert.deepEqual(await fetchedFiles(page, build.files), sizesOnDisk(folder, build.files));
      // A page opened with a query (here a link the app refuses to follow: this machine's) is
      // the same page offline.
      await page.goto(origin + "/?link=" + encodeURIComponent("http://127.0.0.1:9/aviso"),
                      {waitUntil: "load"});
      await appDrew(page);
      // What the worker does not keep still goes to the network, which is gone.
      assert.equal(await page.evaluate(() => fetch("app_tlv/x").then(() => "answered",
                                                                   () => "failed")),
                   "failed");
    });
  },

  aNewBuildReplacesTheOldCopy() {
    return afterOneVisit(async ({folder, build: first, page}) => {
      const marker = "<!-- build two -->";
      fs.appendFileSync(path.join(folder, "index.html"), marker);
      writeVersion(folder);
      const second = buildOf(folder);
      assert.notEqual(second.version, first.version);
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(async (version) => {
        const names = (await caches.keys()).filter((name) => name.startsWith("saude-"));
        return names.length === 1 && names[0] === "saude-" + version;
      }, {timeout: kDeadlineMs, polling: 200}, second.version);
      await untilCached(page, second);

      await page.setOfflineMode(true);
      await page.reload({waitUntil: "load"});
      assert.ok((await page.content()).includes(marker), "the page is not the new build's");
      // The same files again are the same version: the browser installs nothing new.
      writeVersion(folder);
      assert.equal(buildOf(folder).version, second.version);
    });
  },

  theManifestLeavesNoInstallabilityErrors() {
    return afterOneVisit(async ({page}) => {
      const session = await page.createCDPSession();
      const manifest = await session.send("Page.getAppManifest");
      assert.deepEqual(manifest.errors, [], JSON.stringify(manifest.errors));
      const parsed = JSON.parse(manifest.data);
      assert.equal(parsed.display, "standalone");
      assert.equal(parsed.orientation, "portrait");
      const {installabilityErrors} = await session.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, [], JSON.stringify(installabilityErrors));
    });
  },
};

cases[which]().then(
  () => process.exit(0),
  (error) => {
    console.error(error);
    process.exit(1);
  });
