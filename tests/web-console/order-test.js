// Lines given to saude.command without waiting for the one before run one at a time, in the
// order given; `settle` lets the event loop run while a transfer is out, so that its answer
// arrives meanwhile, and the lines after it wait for it. A failing line does not stop the next;
// after quit, every line fails.
//   node order-test.js SAUDE_JS ASSETS_DIR
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [program, assets] = process.argv.slice(2);
// The voice search's service key, as the native console's scripts are given it.
process.env.SAUDE_SPEECH_APIKEY = 'web-console';

// The browser's XMLHttpRequest, which node has none of: each request is answered by a later
// turn of the event loop, which runs only when the program lets it.
const requests = [];
class LaterRequest {
  constructor() {
    this.readyState = 0;
    this.status = 0;
    this.response = null;
  }
  open(method, url) {
    this.method = method;
    this.url = url;
    this.readyState = 1;
  }
  setRequestHeader() {}
  abort() {}
  overrideMimeType() {}
  getAllResponseHeaders() {
    return 'content-type: application/json\r\n';
  }
  send() {
    requests.push(this);
    setTimeout(() => this.answer(), 0);
  }
  answer() {
    this.whenAnswered = finished.slice();
    this.readyState = 4;
    this.status = 200;
    this.statusText = 'OK';
    this.response = new TextEncoder().encode('[{"id":7,"titulo":"Dor de cabeça"}]').buffer;
    this.onload({});
  }
}
globalThis.XMLHttpRequest = LaterRequest;

const finished = [];
function noted(name, promise) {
  return promise.then((out) => {
    finished.push(name);
    return out;
  }, (error) => {
    finished.push(name);
    throw error;
  });
}

async function main() {
  require(path.resolve(program));
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'saude-web-console-'));
  try {
    await saude.start(['--assets', assets, '--data-dir', path.join(data, 'data'), '--log',
                       path.join(data, 'log'), '--now', '2026-03-05 14:07']);
    const lines = ['press btInteligenciaArtificial', 'press btAudioVoz', 'frames 2',
                   'transcript final dor de cabeça', 'settle', 'show', 'press btNenhum', 'show',
                   'quit', 'show'];
    const outcomes = lines.map((line, i) => noted(`${i + 1} ${line}`, saude.command(line)));
    const settled = await Promise.allSettled(outcomes);

    assert.deepStrictEqual(finished, lines.map((line, i) => `${i + 1} ${line}`));
    assert.strictEqual(requests.length, 1, 'the search is one request');
    assert.match(requests[0].url, /^http:\/\/127\.0\.0\.1:\d+\/app_tlv\/api\/preatendimento\//);
    assert.deepStrictEqual(requests[0].whenAnswered, lines.slice(0, 4).map((line, i) =>
                           `${i + 1} ${line}`), 'answered while settle waited, before the show');
    assert.match(settled[5].value, /"Dor de cabeça"/, 'the show after settle lists the answer');
    assert.strictEqual(settled[6].status, 'rejected');
    assert.strictEqual(settled[6].reason.message, 'error: line 7: no shown button: btNenhum');
    assert.strictEqual(settled[7].value, settled[5].value, 'the session goes on after an error');
    assert.strictEqual(settled[8].value, '');
    assert.strictEqual(settled[9].reason.message, 'error: line 10: the run has ended');
  } finally {
    fs.rmSync(data, {recursive: true, force: true});
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
