// The web app's figures in Debian's Chromium, headless, emulating the browser tests' phone:
// what the first visit transfers before the menu is drawn, the page's load to its first frame,
// the time of a drawn frame on the menu and on the book camera with a found cover, how many
// camera frames the cover takes to be found once fully in view, and the page's memory on the
// book camera. bench/page-side-by-side sets them beside the desktop's; this prints JSON.
//
//   node bench/page-bench.js URL CAMERA.y4m [LOADS]
"use strict";

const fs = require("node:fs");
const { Browser, until } = require("../tests/browser/Browser");

const [url, camera, loadsText] = process.argv.slice(2);
const kLoads = Number(loadsText || 5);
const kFrames = 60;
const kCover = "Capalivro/drsaude";

// Before the page's own scripts: when its first frame is drawn, each animation frame's time with
// the GL work it queued finished, the camera's frames as they arrive, and when the app's log
// says the cover was found.
function instrument() {
  window.__bench = { frameMs: [], cameraFrames: [], foundAt: null, firstFrameAt: null };
  const bench = window.__bench;
  const watchReady = () => {
    if (window.saude && window.saude.ready) {
      window.saude.ready.then(() => { bench.firstFrameAt = performance.now(); });
    } else {
      requestAnimationFrame(watchReady);
    }
  };
  watchReady();
  // Only the frames that the app drew count: its frame counter moves in them.
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const drawnBefore = window.saude ? window.saude.frames : 0;
    const start = performance.now();
    callback(time);
    if (bench.timing && window.saude && window.saude.frames !== drawnBefore) {
      const canvas = document.querySelector("canvas");
      const gl = canvas && canvas.getContext("webgl2");
      if (gl) gl.finish();
      bench.frameMs.push(performance.now() - start);
    }
  });
  for (const level of ["log", "info", "warn", "error", "debug"]) {
    const write = console[level].bind(console);
    console[level] = (...args) => {
      if (bench.foundAt === null && String(args[0]).includes("Trackable Capalivro TRACKED")) {
        bench.foundAt = performance.now();
      }
      write(...args);
    };
  }
  // A clone of the camera's track, read frame by frame beside the page's own use of it.
  const media = navigator.mediaDevices;
  const getUserMedia = media.getUserMedia.bind(media);
  media.getUserMedia = async (constraints) => {
    const stream = await getUserMedia(constraints);
    const [track] = stream.getVideoTracks();
    if (track && window.MediaStreamTrackProcessor) {
      const reader = new MediaStreamTrackProcessor({ track: track.clone() }).readable.getReader();
      (async () => {
        for (;;) {
          const { value, done } = await reader.read();
          if (done) return;
          bench.cameraFrames.push({ at: performance.now(), timestamp: value.timestamp });
          value.close();
        }
      })();
    }
    return stream;
  };
}

async function phone(options) {
  const browser = await Browser.launch(options);
  await browser.page.evaluateOnNewDocument(instrument);
  return browser;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Bytes on the wire (compressed, headers included) of every answer, up to the first frame.
async function firstVisit() {
  const browser = await phone({});
  try {
    const client = await browser.page.createCDPSession();
    await client.send("Network.enable");
    await client.send("Network.setCacheDisabled", { cacheDisabled: true });
    const received = new Map();
    const finished = new Map();
    client.on("Network.dataReceived", (e) =>
      received.set(e.requestId, (received.get(e.requestId) || 0) + e.encodedDataLength));
    client.on("Network.loadingFinished", (e) => finished.set(e.requestId, e.encodedDataLength));
    await browser.open(url);
    const ids = new Set([...received.keys(), ...finished.keys()]);
    let bytes = 0;
    for (const id of ids) bytes += finished.has(id) ? finished.get(id) : received.get(id);
    const frame = await browser.page.evaluate(() => window.__bench.firstFrameAt);
    return { bytes, requests: ids.size, firstFrameMs: frame };
  } finally {
    await browser.close();
  }
}

// Frame times while the menu follows a finger that scrolls it slowly, so that each frame draws.
async function menuFrames(browser) {
  await browser.open(url);
  const { left, top, width, height } = await browser.canvasGeometry();
  await browser.page.evaluate(() => { window.__bench.frameMs = []; window.__bench.timing = true; });
  const x = left + width / 2;
  await browser.page.touchscreen.touchStart(x, top + height * 0.8);
  for (let i = 1; i <= kFrames; ++i) {
    await browser.nextFrames();
    await browser.page.touchscreen.touchMove(x, top + height * (0.8 - (0.6 * i) / kFrames));
  }
  await browser.page.touchscreen.touchEnd();
  return browser.page.evaluate(() => { window.__bench.timing = false; return window.__bench.frameMs; });
}

// On the book camera: frames until found, then drawn frames with the doctor speaking.
async function bookCamera(browser, video) {
  await browser.open(url);
  await browser.command("press btRealidadeAumentada");
  await browser.command("press btAbrirCamera");
  await browser.untilScene("livros");
  const found = await until("the cover found", () =>
    browser.page.evaluate(() => window.__bench.foundAt));
  const cameraFrames = await browser.page.evaluate(() => window.__bench.cameraFrames);
  await browser.untilDump("the doctor shown", (d) =>
    d.objects.some((o) => o.path === kCover && o.shown));
  await browser.page.evaluate(() => { window.__bench.frameMs = []; window.__bench.timing = true; });
  await until("drawn frames on the book camera", () =>
    browser.page.evaluate((n) => window.__bench.frameMs.length >= n, kFrames));
  const frameMs = await browser.page.evaluate(() => {
    window.__bench.timing = false;
    return window.__bench.frameMs;
  });
  return { frameMs, framesToFind: framesAfterInView(cameraFrames, found, video) };
}

// Camera frames that arrived from the one where the cover is first fully in view until the
// app said it found it. The fake camera plays its file from the start when it opens, so a
// frame's place in the file follows from its timestamp.
function framesAfterInView(frames, foundAt, video) {
  if (!frames.length) return null;
  const first = frames[0].timestamp;
  const index = (f) => Math.round(((f.timestamp - first) * video.fps) / 1e6) % video.frames;
  const inView = frames.find((f) => index(f) >= video.fullyInView);
  if (!inView) return null;
  return frames.filter((f) => f.at >= inView.at && f.at < foundAt).length;
}

// The resident memory of the tab's renderer process (the largest renderer: the others are the
// service worker's and the spare one Chromium keeps) and of the GPU process; the page program's
// wasm memory; and the page's own figure where the browser has it (cross-origin isolated
// pages), which counts its JavaScript heaps and canvases.
async function memory(browser) {
  const page = await browser.page.evaluate(async () => {
    const wasm = window.Module && Module.HEAP8 ? Module.HEAP8.byteLength : null;
    if (!window.crossOriginIsolated || !performance.measureUserAgentSpecificMemory) {
      return { wasm, measured: null };
    }
    return { wasm, measured: (await performance.measureUserAgentSpecificMemory()).bytes };
  });
  // The recogniser's worker has a wasm memory of its own, which the page's figures leave out.
  const workers = await Promise.all(browser.page.workers().map((worker) =>
    worker.evaluate(() => (typeof HEAP8 !== "undefined" ? HEAP8.byteLength : 0)).catch(() => 0)));
  const client = await browser.browser.target().createCDPSession();
  const { processInfo } = await client.send("SystemInfo.getProcessInfo");
  const resident = (type) => processInfo.filter((p) => p.type === type).map((p) => residentBytes(p.id));
  return { rendererBytes: Math.max(0, ...resident("renderer")),
           gpuBytes: resident("GPU").reduce((sum, bytes) => sum + bytes, 0),
           wasmBytes: page.wasm, workerWasmBytes: workers.reduce((sum, bytes) => sum + bytes, 0),
           measuredBytes: page.measured };
}

function residentBytes(pid) {
  try {
    const status = fs.readFileSync("/proc/" + pid + "/status", "utf8");
    return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) * 1024;
  } catch {
    return 0;
  }
}

async function main() {
  const video = JSON.parse(fs.readFileSync(camera + ".json", "utf8"));
  const visits = [];
  for (let i = 0; i < kLoads; ++i) visits.push(await firstVisit());
  const browser = await phone({ camera });
  try {
    const canvas = (await browser.open(url), await browser.canvasGeometry());
    const menu = await menuFrames(browser);
    // The menu's figure beside the book camera's tells what the camera and the recogniser add.
    const atMenu = await memory(browser);
    // What the book camera could not give stays out of the figures, with why.
    const book = await bookCamera(browser, video).catch((error) => {
      console.error("page-bench.js: the book camera: " + error.message.split("\n")[0]);
      return { frameMs: [], framesToFind: null };
    });
    const used = await memory(browser);
    console.log(JSON.stringify({
      canvas: [canvas.pixels, Math.round(canvas.height * canvas.ratio)],
      firstVisitBytes: median(visits.map((v) => v.bytes)),
      firstVisitRequests: median(visits.map((v) => v.requests)),
      loadToFirstFrameMs: median(visits.map((v) => v.firstFrameMs)),
      loads: visits.length,
      menuFrameMs: median(menu),
      menuFrames: menu.length,
      bookFrameMs: book.frameMs.length ? median(book.frameMs) : null,
      bookFrames: book.frameMs.length,
      framesToFind: book.framesToFind,
      memory: used,
      memoryAtMenu: atMenu,
    }));
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
