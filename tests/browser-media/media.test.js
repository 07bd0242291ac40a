#!/usr/bin/env node
// The browser's camera and microphone in Debian's Chromium, headless, with the fake camera and
// microphone of tools/make-fake-media.sh. Runs one case of the probe page (probe.html,
// MediaProbe.cpp) served from PROBE-DIR on 127.0.0.1.
//   node media.test.js PROBE-DIR FAKE-DIR PAGE-DIR CASE
// (PAGE-DIR holds the recogniser's worker, saude-recogniser.js, beside the page's files.)
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {readY4mLuma, readWav, resample, bestCorrelation} = require('./media-signals.js');

const [probeDir, fakeDir, pageDir, which] = process.argv.slice(2);
const y4m = path.join(fakeDir, 'cover.y4m');
const wav = path.join(fakeDir, 'phrase.wav');
// The video's frames: a bare table until 15, the cover fully in view from 30 on.
const kTableFrame = 5;
const kCoverFrame = 45;
// Generous: a loaded machine with two cores starts Chromium and compiles the wasm slowly.
const kDeadline = 180000;
const sorted = (list) => list.slice().sort((a, b) => a - b);

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
}
function check(condition, message) {
  if (!condition) fail(message);
  return condition;
}

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream'};
function serve() {
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname);
    const file = path.join(name.startsWith('saude-recogniser') ? pageDir : probeDir, name);
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'text/plain'});
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A page of the probe; `allowed` false refuses the camera and the microphone.
async function openProbe(origin, allowed, query) {
  const args = ['--no-sandbox', '--use-fake-device-for-media-stream',
                '--use-file-for-fake-video-capture=' + y4m,
                '--use-file-for-fake-audio-capture=' + wav,
                '--autoplay-policy=no-user-gesture-required', '--use-angle=swiftshader',
                '--enable-unsafe-swiftshader'];
  if (allowed) args.push('--use-fake-ui-for-media-stream');
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                          headless: true, args, timeout: kDeadline,
                                          protocolTimeout: kDeadline});
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  if (!allowed) {
    const session = await page.target().createCDPSession();
    for (const name of ['camera', 'microphone'])
      await session.send('Browser.setPermission', {permission: {name}, setting: 'denied', origin});
  }
  // Every stream the browser hands out, so that the test sees its tracks end.
  await page.evaluateOnNewDocument(() => {
    // Every worker the page starts, by its script.
    window.workersStarted = [];
    const PageWorker = window.Worker;
    window.Worker = function (script, options) {
      window.workersStarted.push(String(script));
      return new PageWorker(script, options);
    };
    window.handedOut = [];
    const media = navigator.mediaDevices;
    const original = media.getUserMedia.bind(media);
    media.getUserMedia = (constraints) => original(constraints).then((stream) => {
      window.handedOut.push({constraints, stream});
      return stream;
    });
  });
  await page.goto(origin + '/probe.html' + query, {timeout: kDeadline});
  await page.waitForFunction(() => Module.probe.ready, {timeout: kDeadline});
  return {browser, page, lines};
}

const until = (page, condition, ...args) =>
  page.waitForFunction(condition, {timeout: kDeadline, polling: 50}, ...args);

const cases = {
  async theCameraFramesAreTheVideos({page}) {
    const table = readY4mLuma(y4m, kTableFrame);
    const cover = readY4mLuma(y4m, kCoverFrame);
    await page.evaluate(() => Module._probe_open_camera());
    // The fake camera loops the video: a whole turn of it shows the table and the cover.
    await until(page, () => Module.probe.frames.length >= 90);
    const frames = await page.evaluate(() => Module.probe.frames);
    check(frames.every((f) => f.width === 640 && f.height === 480 && f.opening === 1),
          'every frame is 640x480 of the first opening: ' + JSON.stringify(frames[0]));
    check(frames.every((f, i) => i === 0 || f.index > frames[i - 1].index),
          'frame indexes rise');
    const near = (value) => frames.some((f) => Math.abs(f.mean - value) < 3);
    console.log('table ' + table.toFixed(2) + ', cover ' + cover.toFixed(2) + ', frames ' +
                frames.slice(0, 40).map((f) => f.mean.toFixed(1)).join(' '));
    check(near(table), 'a frame has the bare table\'s brightness ' + table.toFixed(2));
    check(near(cover), 'a frame has the full cover\'s brightness ' + cover.toFixed(2));
  },

  async theRecogniserFindsTheCoverComingIntoView({page}) {
    const table = readY4mLuma(y4m, kTableFrame);
    await page.evaluate(() => Module._probe_open_camera());
    await until(page, () => Module.probe.reports.some((r) => r.target === 'Capalivro'));
    // 300 page frames more, for what following the cover costs.
    const more = await page.evaluate(() => Module.probe.frameTimes.length + 300);
    await until(page, (n) => Module.probe.frameTimes.length >= n, more);
    const probe = await page.evaluate(() => Module.probe);
    const found = probe.reports.find((r) => r.target === 'Capalivro');
    check(found.status === 2 || found.status === 3,
          'the cover is DETECTED or TRACKED: ' + JSON.stringify(found));
    check(probe.reports.every((r) => r.target === 'Capalivro'),
          'no other target is reported: ' + JSON.stringify(probe.reports));
    // Measured, not asserted: how many camera frames after the cover was fully in view, and
    // what the recogniser's steps cost in this browser.
    // Fully in view: the first frame of the run of equal frames that ends the cover's entry.
    const inView = probe.frames.find((f, i) => f.mean > table + 10 &&
        probe.frames.slice(i, i + 4).every((g) => Math.abs(g.mean - f.mean) < 0.05));
    const before = probe.steps.filter((s) => s.index < found.index).map((s) => s.milliseconds);
    const after = probe.steps.filter((s) => s.index > found.index).map((s) => s.milliseconds);
    const describe = (list) => {
      const s = sorted(list);
      if (s.length === 0) return 'none';
      const at = (f) => s[Math.min(s.length - 1, Math.floor(s.length * f))].toFixed(1);
      return 'median ' + at(0.5) + ', 95 % ' + at(0.95) + ', most ' + at(1) + ' ms';
    };
    const times = probe.frameTimes.slice(-300);
    const intervals = times.slice(1).map((t, i) => t - times[i]);
    console.log('found at camera frame ' + found.index + ', fully in view from ' +
                (inView ? inView.index : '?') + '; recognised ' + probe.steps.length + ' of ' +
                probe.frames.length + ' camera frames; steps before the find: ' +
                describe(before) + '; after it: ' + describe(after) + '; the last 300 page frames: ' +
                describe(intervals));
  },

  async theWorkerFindsTheCoverComingIntoView({page, lines}) {
    const table = readY4mLuma(y4m, kTableFrame);
    // No worker before the camera gives a frame.
    const later = await page.evaluate(() => Module.probe.frameTimes.length + 30);
    await until(page, (n) => Module.probe.frameTimes.length >= n, later);
    const before = await page.evaluate(() => window.workersStarted.slice());
    check(before.length === 0, 'no worker is started with the page: ' + JSON.stringify(before));
    await page.evaluate(() => Module._probe_open_camera());
    await until(page, () => Module.probe.reports.some((r) => r.target === 'Capalivro'));
    const more = await page.evaluate(() => Module.probe.frameTimes.length + 300);
    await until(page, (n) => Module.probe.frameTimes.length >= n, more);
    const probe = await page.evaluate(() => Module.probe);
    const found = probe.reports.find((r) => r.target === 'Capalivro');
    check(found.status === 2 || found.status === 3,
          'the cover is DETECTED or TRACKED: ' + JSON.stringify(found));
    check(probe.reports.every((r) => r.target === 'Capalivro'),
          'no other target is reported: ' + JSON.stringify(probe.reports));
    check(!lines.some((l) => l.startsWith('E ')), 'nothing went wrong: ' + JSON.stringify(lines));
    const started = await page.evaluate(() => window.workersStarted);
    check(started.length === 1 && started[0] === 'saude-recogniser.js',
          'one worker once the camera gave frames: ' + JSON.stringify(started));
    const inView = probe.frames.find((f, i) => f.mean > table + 10 &&
        probe.frames.slice(i, i + 4).every((g) => Math.abs(g.mean - f.mean) < 0.05));
    const times = probe.frameTimes.slice(-300);
    const intervals = sorted(times.slice(1).map((t, i) => t - times[i]));
    const at = (f) => intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * f))];
    console.log('worker: found at camera frame ' + found.index + ', fully in view from ' +
                (inView ? inView.index : '?') + '; the last 300 page frames: median ' +
                at(0.5).toFixed(1) + ', 95 % ' + at(0.95).toFixed(1) + ', most ' +
                at(1).toFixed(1) + ' ms');
  },

  async aMissingWorkerLeavesTheRecogniserInThePage({page, lines}) {
    await page.evaluate(() => Module._probe_open_camera());
    await until(page, () => Module.probe.reports.some((r) => r.target === 'Capalivro'));
    const said = lines.filter((l) => l.includes('recogniser: its worker '));
    check(said.length === 1 && said[0].includes('saude-recogniser-missing.js'),
          'one line says the worker failed: ' + JSON.stringify(lines));
  },

  async closingTheCameraEndsItsTrack({page}) {
    await page.evaluate(() => Module._probe_open_camera());
    await until(page, () => Module.probe.frames.length >= 5);
    const asked = await page.evaluate(() => window.handedOut[0].constraints);
    check(asked.video && asked.video.facingMode === 'environment',
          'the rear camera is asked for: ' + JSON.stringify(asked));
    await page.evaluate(() => Module._probe_close_camera());
    const closed = await page.evaluate(() => ({
      open: Module._probe_camera_open(),
      tracks: window.handedOut[0].stream.getTracks().map((t) => t.readyState),
      videos: document.querySelectorAll('video').length,
    }));
    check(closed.open === 0, 'the camera says it is closed');
    check(closed.tracks.length > 0 && closed.tracks.every((s) => s === 'ended'),
          'the stream\'s tracks ended: ' + JSON.stringify(closed.tracks));
    check(closed.videos === 0, 'the video element is gone');
    // Opened again: a new stream, frames of the second opening.
    await page.evaluate(() => Module._probe_open_camera());
    await until(page, () => Module.probe.frames.some((f) => f.opening === 2));
    const streams = await page.evaluate(() => window.handedOut.length);
    check(streams === 2, 'the second opening asked for the camera again: ' + streams);
  },

  async aRefusedCameraIsOneLine({page, lines}) {
    await page.evaluate(() => Module._probe_open_camera());
    await until(page, () => Module._probe_camera_open() === 0);
    // Thirty frames more, in which a second line would have been written.
    const later = await page.evaluate(() => Module.probe.frameTimes.length + 30);
    await until(page, (n) => Module.probe.frameTimes.length >= n, later);
    const said = lines.filter((l) => l.includes('camera: cannot open webcam 0: '));
    check(said.length === 1, 'one line says the camera cannot open: ' + JSON.stringify(lines));
    check(said.length > 0 && said[0].includes('NotAllowedError'), 'it says why: ' + said[0]);
    const frames = await page.evaluate(() => Module.probe.frames.length);
    check(frames === 0, 'no frames: ' + frames);
  },

  async theMicrophoneSamplesAreTheWavs({page}) {
    const rate = 22050;
    await page.evaluate((r) => Module._probe_start_microphone(3, r), rate);
    await until(page, () => Module.probe.clip !== null);
    const clip = await page.evaluate(() => Module.probe.clip);
    check(clip.rate === rate && clip.samples.length === 3 * rate,
          'a clip of 3 s at ' + rate + ' Hz: ' + clip.rate + ', ' + clip.samples.length);
    const peak = clip.samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    check(peak > 0.05, 'the clip is not silence: peak ' + peak);
    const phrase = readWav(wav);
    const reference = resample(phrase.samples, phrase.rate, rate);
    const best = bestCorrelation(clip.samples, reference, 8192);
    console.log('peak ' + peak.toFixed(3) + ', best correlation with the WAV ' +
                best.correlation.toFixed(3) + ' at sample ' + best.offset + ' of the WAV, ' +
                best.start + ' of the clip');
    check(best.correlation > 0.9, 'the clip is the WAV: correlation ' + best.correlation);
    const tracks = await page.evaluate(() => window.handedOut.map(
        (h) => h.stream.getTracks().map((t) => t.kind + ' ' + t.readyState)).flat());
    check(tracks.length > 0 && tracks.every((t) => t === 'audio ended'),
          'the microphone\'s track ended with the recording: ' + JSON.stringify(tracks));
  },

  async theMicrophoneKeepsTwoSecondsWhileNoFramesTakeThem({page}) {
    const rate = 22050;
    await page.evaluate((r) => Module._probe_start_microphone(10, r), rate);
    await until(page, () => Module._probe_microphone_position() > 0);
    await page.evaluate(() => Module._probe_hold(1));
    const queue = () => {
      const open = Object.values(Module.saudeMicrophones.open)[0];
      return {waiting: open.waiting, received: open.received, rate: open.rate};
    };
    // Four seconds of blocks (of 128 samples) arrive with no frame to take them.
    const start = await page.evaluate(queue);
    await until(page, (n) => Object.values(Module.saudeMicrophones.open)[0].received >= n,
                start.received + 4 * start.rate / 128);
    const held = await page.evaluate(queue);
    check(held.waiting <= 2 * held.rate && held.waiting > 1.5 * held.rate,
          'the page keeps two seconds of ' + held.rate + ' Hz: ' + held.waiting);
    const position = await page.evaluate(() => Module._probe_microphone_position());
    await page.evaluate(() => Module._probe_hold(0));
    await until(page, (p) => Module._probe_microphone_position() > p, position);
    const taken = await page.evaluate(() => Module._probe_microphone_position()) - position;
    // Two seconds, and what came in the moments between the hold's end and the frame.
    check(taken < 2.5 * rate, 'the clip took about two seconds more, not four: ' + taken);
  },

  async aRefusedMicrophoneStopsTheRecording({page, lines}) {
    await page.evaluate(() => Module._probe_start_microphone(1, 22050));
    await until(page, () => Module._probe_microphone_recording() === 0);
    const later = await page.evaluate(() => Module.probe.frameTimes.length + 30);
    await until(page, (n) => Module.probe.frameTimes.length >= n, later);
    const said = lines.filter((l) => l.includes('microphone: cannot open the default: '));
    check(said.length === 1, 'one line says the microphone cannot open: ' + JSON.stringify(lines));
    check(said.length > 0 && said[0].includes('NotAllowedError'), 'it says why: ' + said[0]);
  },
};

(async () => {
  if (!cases[which]) throw new Error('no case ' + which);
  const server = await serve();
  const origin = 'http://127.0.0.1:' + server.address().port;
  const query = {theWorkerFindsTheCoverComingIntoView: '?worker',
                 aMissingWorkerLeavesTheRecogniserInThePage: '?missing-worker'}[which] || '';
  const probe = await openProbe(origin, !which.startsWith('aRefused'), query);
  try {
    await cases[which](probe);
  } catch (e) {
    fail(e.stack + '\npage said:\n' + probe.lines.join('\n'));
  } finally {
    await probe.browser.close();
    server.close();
  }
  if (!process.exitCode) console.log('PASS: ' + which);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
