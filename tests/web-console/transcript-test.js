// The browser build's console, driven a line at a time through saude.command, prints what the
// native console prints for the same script: transcript.out and transcript.err, which
// tools/console-transcript.sh makes with the native `saude --script` (the native build's ctest
// checks that they still are what it prints).
//   node transcript-test.js SAUDE_JS CASES_DIR ASSETS_DIR
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [program, cases, assets] = process.argv.slice(2);

// Where two texts first differ, as a line of each, for a failure that a person can read.
function firstDifference(expected, actual) {
  const want = expected.split('\n');
  const got = actual.split('\n');
  const line = want.findIndex((text, i) => text !== got[i]);
  return `line ${line + 1}:\n  native: ${want[line]}\n  wasm:   ${got[line]}`;
}

async function main() {
  require(path.resolve(program));
  const args = fs.readFileSync(path.join(cases, 'transcript.args'), 'utf8').split('\n');
  args.pop();
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'saude-web-console-'));
  try {
    let printed = await saude.start(['--assets', assets, '--data-dir', path.join(data, 'data'),
                                     '--log', path.join(data, 'log'), ...args]);
    const lines = fs.readFileSync(path.join(cases, 'transcript.saude'), 'utf8').split('\n');
    let failure = null;
    for (const line of lines) {
      try {
        printed += await saude.command(line);
      } catch (error) {
        printed += error.output;
        failure = error;
        break;
      }
    }
    const expected = fs.readFileSync(path.join(cases, 'transcript.out'), 'utf8');
    assert.ok(printed === expected, firstDifference(expected, printed));
    assert.ok(failure, 'no line failed, but the native console stopped at an error');
    const error = fs.readFileSync(path.join(cases, 'transcript.err'), 'utf8');
    assert.strictEqual(failure.message + '\n', error);
  } finally {
    fs.rmSync(data, {recursive: true, force: true});
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
