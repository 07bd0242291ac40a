// The phone's side of the built page in Debian's Chromium, headless, with the buttons pressed
// inside a user gesture (the browser's own activation, as a tap gives): exported measurements arrive as downloads under
// their names, and a web link opens a tab that cannot reach back into the app's page.
//
//   node phone-page.test.js CASE PAGE_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const [which, pageArgument] = process.argv.slice(2);
const pageDir = path.resolve(pageArgument);
// Generous: software WebGL on a busy machine; every wait ends as soon as its condition holds.
const kDeadlineMs = 120000;
const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

// With isolated, the app server's cross-origin isolation headers; without them a tab opened
// from the page keeps its opener unless the page itself cuts it.
async function serve(isolated) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const name = url.pathname === "/" ? "index.html" : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(pageDir, name);
    if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const headers = {"Content-Type": kTypes[path.extname(file)] || "application/octet-stream"};
    if (isolated) {
      headers["Cross-Origin-Opener-Policy"] = "same-origin";
      headers["Cross-Origin-Embedder-Policy"] = "require-corp";
    }
    res.writeHead(200, headers);
    res.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {server, origin: "http://127.0.0.1:" + server.address().port};
}

async function until(what, holds) {
  const deadline = Date.now() + kDeadlineMs;
  while (!(await holds())) {
    if (Date.now() > deadline) assert.fail("never " + what);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The app's page, started and showing its menu.
async function open(run, {isolated = true} = {}) {
  const {server, origin} = await serve(isolated);
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "saude-chromium-")),
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
  try {
    const page = await browser.newPage();
    if (process.env.SAUDE_DEBUG) page.on("console", (m) => console.log("page: " + m.text()));
    await page.setViewport({width: 412, height: 915});
    await page.goto(origin + "/", {waitUntil: "load"});
    await page.waitForFunction(() => window.saude && window.saude.frames > 0,
                               {timeout: kDeadlineMs, polling: 100});
    const app = {
      browser,
      page,
      async command(line) {
        const {out, error} = await page.evaluate((l) => saude.command(l), line);
        assert.equal(error, null, line);
        return out;
      },
      scene: async () => JSON.parse(await app.command("dump")).scene,
      // The console's press inside a user gesture, as a tap on the button gives (the menu's
      // buttons need not be on the screen).
      async tap(target) {
        const session = await page.createCDPSession();
        const {exceptionDetails} = await session.send("Runtime.evaluate", {
          expression: "saude.command(" + JSON.stringify("press " + target) + ").error",
          userGesture: true,
          returnByValue: true,
        });
        assert.equal(exceptionDetails, undefined, target);
      },
    };
    await run(app);
  } finally {
    await browser.close();
    server.close();
  }
}

const cases = {
  async exportsAreDownloads() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "saude-downloads-"));
    await open(async (app) => {
      const session = await app.browser.target().createCDPSession();
      await session.send("Browser.setDownloadBehavior",
                         {behavior: "allow", downloadPath: folder, eventsEnabled: true});
      await app.command("press ManagerLinks.btBatimentos(3)");
      await until("opened the diary", async () => (await app.scene()) === "Batimentos");
      await app.command("slide _slider 72.46");
      await app.command("press btGravar");
      await app.tap("btExportar");
      const done = (name) => !name.endsWith(".crdownload");
      await until("downloaded both files", () => {
        const names = fs.readdirSync(folder);
        return names.length === 2 && names.every(done);
      });
    });
    const names = fs.readdirSync(folder).sort();
    assert.match(names[0], /^medidas-\d{4}-\d{2}-\d{2}-\d{4}\.csv$/);
    assert.equal(names[1], names[0].replace(/\.csv$/, ".fhir.json"));
    const csv = fs.readFileSync(path.join(folder, names[0]), "utf8");
    // The stored value is written in the page's regional format, 72,5 or 72.5.
    assert.match(csv, /^datahora,tipo,valor,valor2,unidade,registro\r\n[^\r\n]*,peso,72\.5,,kg,("72,5"|72\.5)\r\n$/);
    const bundle = JSON.parse(fs.readFileSync(path.join(folder, names[1]), "utf8"));
    assert.equal(bundle.resourceType, "Bundle");
    assert.equal(bundle.entry.length, 1);
  },

  // Served without the isolation headers, which would cut the opener by themselves.
  async aLinkOpensATabThatCannotReachBack() {
    await open(async (app) => {
      const opened = new Promise((resolve) => {
        app.browser.on("targetcreated", (target) => {
          if (target.type() === "page") resolve(target);
        });
      });
      await app.tap("btLoja");
      const tab = await Promise.race([
        opened,
        new Promise((resolve) => setTimeout(() => resolve(null), kDeadlineMs)),
      ]);
      assert.ok(tab, "no tab opened");
      await until("the tab named its address", () => tab.url() !== "about:blank");
      assert.equal(tab.url().replace(/\/$/, ""), "https://example.org/loja");
      // The browser's own account of the tab (CDP's TargetInfo): opened from the app's page,
      // without a way back to it.
      const info = tab._getTargetInfo();
      assert.equal(info.canAccessOpener, false, JSON.stringify(info));
      assert.equal(await app.scene(), "principal_2", "the app's page left its menu");
    }, {isolated: false});
  },
};

cases[which]().then(
  () => process.exit(0),
  (error) => {
    console.error(error);
    process.exit(1);
  });
