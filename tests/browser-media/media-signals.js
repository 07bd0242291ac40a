// What the browser media tests compare the probe's frames and samples with, read from the fake
// camera's video and the fake microphone's sound themselves.
'use strict';
const fs = require('fs');

// The mean brightness of a frame of a 4:2:0 y4m video, on the 0..255 scale of RGB pictures
// (the video's luma is on the 16..235 scale).
function readY4mLuma(file, frame) {
  const bytes = fs.readFileSync(file);
  const headerEnd = bytes.indexOf(0x0a);
  const header = bytes.toString('latin1', 0, headerEnd);
  const width = +/ W(\d+)/.exec(header)[1];
  const height = +/ H(\d+)/.exec(header)[1];
  const frameBytes = width * height * 3 / 2;
  let at = headerEnd + 1;
  for (let i = 0; i <= frame; ++i) {
    const frameHeaderEnd = bytes.indexOf(0x0a, at);
    if (i === frame) {
      let sum = 0;
      for (let p = frameHeaderEnd + 1; p < frameHeaderEnd + 1 + width * height; ++p) sum += bytes[p];
      const mean = sum / (width * height);
      return Math.min(255, Math.max(0, (mean - 16) * 255 / 219));
    }
    at = frameHeaderEnd + 1 + frameBytes;
  }
  throw new Error(file + ' has no frame ' + frame);
}

// The samples of a 16-bit PCM mono WAV, as -1..1.
function readWav(file) {
  const bytes = fs.readFileSync(file);
  let rate = 0;
  for (let at = 12; at + 8 <= bytes.length;) {
    const id = bytes.toString('latin1', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') rate = bytes.readUInt32LE(at + 12);
    if (id === 'data') {
      const samples = new Float32Array(size >> 1);
      for (let i = 0; i < samples.length; ++i) samples[i] = bytes.readInt16LE(at + 8 + 2 * i) / 32768;
      return {rate, samples};
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(file + ' has no data chunk');
}

function resample(samples, from, to) {
  const out = new Float32Array(Math.floor(samples.length * to / from));
  for (let i = 0; i < out.length; ++i) {
    const position = i * from / to;
    const at = Math.floor(position);
    const next = Math.min(at + 1, samples.length - 1);
    out[i] = samples[at] + (samples[next] - samples[at]) * (position - at);
  }
  return out;
}

// The loudest `length` samples of the clip, at `windows` places that do not overlap, against
// every place of the looping reference: the best normalised correlation (1: the same sound, at
// any level) and where it is. More than one place, so that a glitch of a loaded machine's audio
// in one of them does not decide.
function bestCorrelation(clip, reference, length, windows = 3) {
  const energies = [];
  for (let s = 0; s + length <= clip.length; s += 1024) {
    let energy = 0;
    for (let i = 0; i < length; ++i) energy += clip[s + i] * clip[s + i];
    energies.push({start: s, energy});
  }
  energies.sort((a, b) => b.energy - a.energy);
  const chosen = [];
  for (const e of energies) {
    if (chosen.length === windows) break;
    if (chosen.every((c) => Math.abs(c.start - e.start) >= length)) chosen.push(e);
  }
  const looped = new Float32Array(reference.length + length);
  for (let i = 0; i < looped.length; ++i) looped[i] = reference[i % reference.length];
  let best = {correlation: -1, offset: -1, start: -1};
  for (const {start, energy: loudness} of chosen) {
    const window = clip.slice(start, start + length);
    for (let offset = 0; offset < reference.length; ++offset) {
      let product = 0;
      let energy = 0;
      for (let i = 0; i < length; ++i) {
        const r = looped[offset + i];
        product += window[i] * r;
        energy += r * r;
      }
      const correlation = energy > 0 && loudness > 0 ? product / Math.sqrt(energy * loudness) : 0;
      if (correlation > best.correlation) best = {correlation, offset, start};
    }
  }
  return best;
}

module.exports = {readY4mLuma, readWav, resample, bestCorrelation};
