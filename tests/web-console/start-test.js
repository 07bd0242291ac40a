// A wrong option starts nothing: saude.start rejects with what the native console prints for
// it, the run started before has ended, and a line after it fails, as does a line before any
// start.
//   node start-test.js SAUDE_JS ASSETS_DIR
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [program, assets] = process.argv.slice(2);

async function main() {
  require(path.resolve(program));
  const notStarted = {message: 'error: the app has not started (saude.start)'};
  await assert.rejects(saude.command('show'), notStarted);
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'saude-web-console-'));
  try {
    await saude.start(['--assets', assets, '--data-dir', data, '--log', path.join(data, 'log')]);
    assert.match(await saude.command('show'), /^== principal_2 ==\n/);
    await assert.rejects(saude.start(['--platform', 'ios']), {
      message: '--platform: ios not in {android,desktop}\nRun with --help for more information.',
    });
    await assert.rejects(saude.command('show'), notStarted);
    await assert.rejects(saude.start(['--script', 'x.saude']),
                         {message: /not expected: .*--script/});
    await assert.rejects(saude.start(['--assets', 'nenhum']),
                         {message: 'error: settings nenhum/settings.json: cannot read the file'});
    await assert.rejects(saude.command('show'), notStarted);
  } finally {
    fs.rmSync(data, {recursive: true, force: true});
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
