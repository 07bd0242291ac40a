// Debian's Chromium, headless, through the DevTools protocol (puppeteer-core), emulating a phone
// that opens the web app: the page's own `window.saude` (ready, command, frames) tells what the
// app shows, and touches land where the dump places its buttons.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const kChromium = process.env.SAUDE_CHROMIUM || "/usr/bin/chromium";
// A mid-sized phone in portrait.
const kPhone = {
  width: 412,
  height: 915,
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
  isLandscape: false,
};
const kLanguage = "pt-BR";
// Generous: a software WebGL2 on a machine shared with other builds starts and draws slowly.
const kDeadlineMs = 120000;
const kConsoleTail = "the page's console, last lines:";
// What ctest takes for a test that skipped.
const kSkipped = 77;

function chromiumMissing() {
  try {
    fs.accessSync(kChromium, fs.constants.X_OK);
    return "";
  } catch {
    return "no Chromium at " + kChromium + " (scripts/setup installs Debian's chromium)";
  }
}

// Waits for `holds` (async, returning a truthy value that is then returned) until the deadline,
// polling; `what` names the condition in the failure.
async function until(what, holds, deadlineMs = kDeadlineMs, describe = async () => "") {
  const deadline = Date.now() + deadlineMs;
  for (;;) {
    const value = await holds();
    if (value) return value;
    if (Date.now() > deadline) {
      throw new Error("never " + what + " within " + deadlineMs / 1000 + " s" + (await describe()));
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function chromiumFlags({ camera, microphone }) {
  const flags = [
    // Software WebGL2: the same GLES 3.0 renderer with no graphics card.
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--autoplay-policy=no-user-gesture-required",
    "--use-fake-ui-for-media-stream",
    "--use-fake-device-for-media-stream",
    "--no-first-run",
    "--no-default-browser-check",
    "--lang=" + kLanguage,
  ];
  // Chromium takes no relative file there: a missing file is a missing device.
  if (camera) flags.push("--use-file-for-fake-video-capture=" + path.resolve(camera));
  if (microphone) flags.push("--use-file-for-fake-audio-capture=" + path.resolve(microphone));
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  return flags;
}

// One browser with one phone-sized tab, its console and errors kept for the failure messages.
class Browser {
  static async launch(options = {}) {
    const browser = await puppeteer.launch({
      executablePath: kChromium,
      headless: true,
      args: chromiumFlags(options),
      defaultViewport: null,
      userDataDir: options.profile,
      protocolTimeout: kDeadlineMs,
    });
    const session = new Browser(browser);
    session.page = await session.phoneTab();
    return session;
  }

  constructor(browser) {
    this.browser = browser;
    this.console = [];
  }

  async phoneTab() {
    const pages = await this.browser.pages();
    const page = pages.length ? pages[0] : await this.browser.newPage();
    await page.setViewport(kPhone);
    // A phone set to Brazilian Portuguese, whose regional format the app then takes.
    const client = await page.createCDPSession();
    await client.send("Emulation.setUserAgentOverride", {
      userAgent:
        "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
        "Chrome/" + (await this.browser.version()).replace(/^.*\//, "") + " Mobile Safari/537.36",
      acceptLanguage: kLanguage,
      platform: "Linux armv8l",
    });
    await client.send("Emulation.setLocaleOverride", { locale: kLanguage });
    page.setDefaultTimeout(kDeadlineMs);
    page.on("console", (message) => this.console.push(message.type() + ": " + message.text()));
    page.on("pageerror", (error) => this.console.push("page error: " + error.message));
    return page;
  }

  async close() {
    await this.browser.close();
  }

  // The last lines the page wrote, for a failure's message.
  tail(lines = 40) {
    return "\n" + kConsoleTail + "\n  " + this.console.slice(-lines).join("\n  ");
  }

  // Opens the app at URL and waits for its first drawn frame.
  async open(url) {
    await this.page.goto(url, { waitUntil: "load" });
    await this.ready();
  }

  async ready() {
    await until(
      "saude.ready",
      () => this.page.evaluate(() => !!(window.saude && window.saude.ready)),
      kDeadlineMs,
      async () => this.tail());
    await this.page.evaluate(() => window.saude.ready);
  }

  // A console line run by the app in the page; its output, or a thrown error with its message.
  async command(line) {
    const answer = await this.page.evaluate((l) => window.saude.command(l), line);
    if (answer.error) throw new Error(line + ": " + answer.error);
    return answer.out;
  }

  async dump() {
    return JSON.parse(await this.command("dump"));
  }

  async scene() {
    return (await this.dump()).scene;
  }

  async frames() {
    return this.page.evaluate(() => window.saude.frames);
  }

  // Waits for the app's dump to satisfy `holds(dump)`.
  async untilDump(what, holds, deadlineMs = kDeadlineMs) {
    let last = null;
    return until(
      what,
      async () => {
        last = await this.dump();
        return holds(last) ? last : null;
      },
      deadlineMs,
      async () => "; the scene was " + (last && last.scene) + this.tail());
  }

  async untilScene(name, deadlineMs = kDeadlineMs) {
    return this.untilDump("the scene " + name, (d) => d.scene === name, deadlineMs);
  }

  // The canvas in CSS pixels, and how many of its pixels one CSS pixel holds.
  async canvasGeometry() {
    return this.page.evaluate(() => {
      const canvas = document.querySelector("canvas");
      const box = canvas.getBoundingClientRect();
      return { left: box.left, top: box.top, width: box.width, height: box.height,
               pixels: canvas.width, ratio: canvas.width / box.width };
    });
  }

  // The centre of a shown object's screen rectangle, in the page's CSS pixels, with the canvas.
  async centreOf(path) {
    const dump = await this.dump();
    const object = dump.objects.find((o) => o.shown && (o.path === path || o.name === path));
    if (!object || !object.screenRect) {
      throw new Error("no shown object " + path + " in the scene " + dump.scene);
    }
    const [x, y, width, height] = object.screenRect;
    const canvas = await this.canvasGeometry();
    return { x: canvas.left + (x + width / 2) / canvas.ratio,
             y: canvas.top + (y + height / 2) / canvas.ratio, canvas };
  }

  // Resolves after the page's next animation frames: input given between them lands in frames
  // of its own.
  async nextFrames(count = 1) {
    await this.page.evaluate(async (n) => {
      for (let i = 0; i < n; ++i) await new Promise((resolve) => requestAnimationFrame(resolve));
    }, count);
  }

  // A finger drawn up or down the screen by `dy` CSS pixels, a move in each frame, slowing to a
  // stop before it lifts, so that the list does not fly on past where the finger left it. (A
  // finger held still sends no moves, so the slowing is in the moves themselves.)
  async swipe(x, y, dy) {
    const steps = 24;
    await this.page.touchscreen.touchStart(x, y);
    for (let i = 1; i <= steps; ++i) {
      await this.nextFrames();
      const done = 1 - Math.pow(1 - i / steps, 3);
      await this.page.touchscreen.touchMove(x, y + dy * done);
    }
    await this.nextFrames();
    await this.page.touchscreen.touchEnd();
    await this.nextFrames(2);
  }

  // Scrolls the screen by touch until the object's centre is well inside it (away from the
  // edges, where a list's viewport may clip it); an object that a swipe does not move is
  // tapped where it is, if that is on the canvas.
  async reveal(path) {
    let at = await this.centreOf(path);
    for (let attempt = 0; attempt < 30; ++attempt) {
      const { top, height, left, width } = at.canvas;
      const low = top + height * 0.2, high = top + height * 0.8;
      if (at.y >= low && at.y <= high) return at;
      const dy = Math.max(-height * 0.4, Math.min(height * 0.4, top + height / 2 - at.y));
      await this.swipe(left + width / 2, top + height / 2 - dy / 2, dy);
      const before = at;
      at = await this.settled(path);
      if (at.y === before.y && at.y > top && at.y < top + height) return at;
    }
    throw new Error(path + " never scrolled into view");
  }

  // The object's centre once it has stayed put for a few frames.
  async settled(path) {
    let last = await this.centreOf(path);
    let still = 0;
    return until(path + " to stop moving", async () => {
      await this.nextFrames(2);
      const now = await this.centreOf(path);
      still = now.x === last.x && now.y === last.y ? still + 1 : 0;
      last = now;
      return still >= 3 ? now : null;
    });
  }

  // A finger's tap on an object as the phone's touch screen gives it, scrolled into view first.
  async tap(path) {
    const at = await this.reveal(path);
    await this.page.touchscreen.tap(at.x, at.y);
  }

  // How many distinct colours the page's screenshot holds (decoded by the page's own decoder),
  // out of a sample of its pixels.
  async screenshotColours() {
    const png = await this.page.screenshot({ encoding: "base64" });
    return this.page.evaluate(async (data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const colours = new Set();
      for (let i = 0; i < pixels.length; i += 4 * 97) {
        colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      }
      return { width: bitmap.width, height: bitmap.height, colours: colours.size };
    }, png);
  }
}

module.exports = { Browser, until, chromiumMissing, kConsoleTail, kPhone, kDeadlineMs, kSkipped };
