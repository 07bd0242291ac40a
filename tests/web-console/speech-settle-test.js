// `settle` waits for a busy speech service by letting the event loop run, where the browser's
// WebSocket delivers the service's messages: lines given without waiting, so that nothing but
// settle lets the loop run, get the spoken complaint's topic before the show after settle.
//   node speech-settle-test.js SAUDE_JS ASSETS_DIR SPEECH_FIXTURES_DIR
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [program, assets, fixtures] = process.argv.slice(2);
process.env.SAUDE_SPEECH_APIKEY = 'web-console';

// A speech service that answers on later turns of the event loop: it opens, says it listens
// once started, and gives one final transcript for the first audio.
class LaterSocket {
  constructor(url, protocols) {
    this.url = url;
    this.protocol = '';
    this.readyState = 0;
    this.bufferedAmount = 0;
    this.heardAudio = false;
    assert.ok(protocols.includes('saude-speech'));
    // The token of the page's origin ("ficha-web" in base64url), never the key.
    assert.ok(protocols.includes('saude-speech.bearer.ZmljaGEtd2Vi'), protocols.join());
    setTimeout(() => {
      this.readyState = 1;
      this.protocol = 'saude-speech';
      this.onopen({});
    }, 0);
  }
  send(data) {
    if (typeof data === 'string') {
      if (JSON.parse(data).type === 'start') this.later({type: 'listening'});
      return;
    }
    if (this.heardAudio) return;
    this.heardAudio = true;
    this.later({type: 'result', final: true,
                alternatives: [{transcript: 'estou com dor de cabeça', confidence: 0.9}]});
  }
  later(message) {
    setTimeout(() => this.onmessage && this.onmessage({data: JSON.stringify(message)}), 0);
  }
  close() {
    this.readyState = 3;
  }
}
globalThis.WebSocket = LaterSocket;

// The speech token and the topic search, answered on a later turn as well.
class LaterRequest {
  open(method, url) {
    this.url = url;
    this.readyState = 1;
  }
  setRequestHeader() {}
  overrideMimeType() {}
  abort() {}
  getAllResponseHeaders() {
    return 'content-type: application/json\r\n';
  }
  send() {
    setTimeout(() => {
      this.readyState = 4;
      this.status = 200;
      this.statusText = 'OK';
      if (this.url.endsWith('/speech-token')) {
        this.responseText = '{"token":"ficha-web","expiresInSeconds":60}';
        return this.onload({});
      }
      this.response = new TextEncoder().encode('[{"id":2,"titulo":"Dor de cabeça"}]').buffer;
      this.onload({});
    }, 0);
  }
}
globalThis.XMLHttpRequest = LaterRequest;

async function main() {
  require(path.resolve(program));
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'saude-web-speech-'));
  try {
    await saude.start(['--assets', assets, '--data-dir', path.join(data, 'data'), '--log',
                       path.join(data, 'log'), '--speech', 'service']);
    const lines = ['press btInteligenciaArtificial', 'press btAudioVoz', 'frames 2',
                   `mic on ${path.join(fixtures, 'dor-de-cabeca.wav')}`, 'wait 3', 'settle',
                   'show'];
    const outcomes = await Promise.all(lines.map((line) => saude.command(line)));
    assert.match(outcomes[6], /"Dor de cabeça"/, 'the show after settle lists the topic');
  } finally {
    fs.rmSync(data, {recursive: true, force: true});
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
