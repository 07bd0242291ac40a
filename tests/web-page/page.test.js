// The page program in Debian's headless Chromium, as a phone shows it (412x915 CSS pixels at a
// device pixel ratio of 2.625, touch): the menu is drawn, a tap on a button's rectangle opens its
// screen, the on-screen keyboard's text reaches the field that took the tap, and the browser's
// back returns to the menu. The page's folder (build-web/page) is served on 127.0.0.1.
//
//   node --test page.test.js   (SAUDE_PAGE=build-web/page)
const {test, before, after} = require('node:test');
const assert = require('node:assert');
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const folder = process.env.SAUDE_PAGE;
const chromium = process.env.SAUDE_CHROMIUM || '/usr/bin/chromium';
// Generous: software WebGL on a busy machine; every wait ends as soon as its condition holds.
const deadline = 120000;
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};

let server;
let browser;
let page;
const logged = [];

function serve() {
  return new Promise((resolve) => {
    const s = http.createServer((request, response) => {
      let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      if (name === '/') name = '/index.html';
      const file = path.join(folder, path.normalize(name));
      fs.readFile(file, (error, body) => {
        if (error) {
          response.writeHead(404);
          response.end();
          return;
        }
        response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
        response.end(body);
      });
    });
    s.listen(0, '127.0.0.1', () => resolve(s));
  });
}

// The scene that the app shows, from the console's dump.
function scene() {
  return page.evaluate(() => JSON.parse(saude.command('dump').out).scene);
}

async function waitForScene(predicate, description) {
  await page.waitForFunction(
      new Function('return (' + predicate + ')(JSON.parse(saude.command("dump").out).scene)'),
      {timeout: deadline, polling: 100}).catch(async () => {
    assert.fail('the scene did not become ' + description + ': it is ' + await scene());
  });
}

// The centre of an object's rectangle in the page's CSS pixels (the console's rect gives
// canvas pixels).
async function centreOf(name) {
  const answer = await page.evaluate((n) => saude.command('rect ' + n), name);
  assert.strictEqual(answer.error, null, 'rect ' + name);
  const [x, y, width, height] = answer.out.trim().split(' ').map(Number);
  return page.evaluate((cx, cy) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return {x: box.left + cx * box.width / canvas.width, y: box.top + cy * box.height / canvas.height};
  }, x + width / 2, y + height / 2);
}

before(async () => {
  assert.ok(folder && fs.existsSync(path.join(folder, 'index.html')), 'SAUDE_PAGE names no page folder');
  server = await serve();
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
  page = await browser.newPage();
  await page.emulate({
    viewport: {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true},
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Mobile Safari/537.36',
  });
  page.on('console', (message) => logged.push(message.text()));
  page.on('pageerror', (error) => logged.push('pageerror: ' + error.message));
  await page.goto('http://127.0.0.1:' + server.address().port + '/');
  await page.waitForFunction(() => window.saude, {timeout: deadline});
  await page.evaluate(() => saude.ready);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('the menu is drawn in the canvas at the capped pixel ratio', async () => {
  assert.strictEqual(await scene(), 'principal_2');
  assert.ok(logged.includes('saude: first frame'), 'no "saude: first frame" in ' + logged.join(' | '));
  assert.ok(!logged.some((line) => line.startsWith('pageerror')), logged.join(' | '));
  assert.ok(await page.evaluate(() => saude.frames) >= 1);
  // 915 CSS pixels at 2.625 would be 2402 rows: the canvas is held to 1920 (412 * 1920 / 915
  // columns).
  const size = await page.evaluate(() => [canvas.width, canvas.height]);
  assert.deepStrictEqual(size, [865, 1920]);
  const shot = await page.screenshot({encoding: 'base64'});
  const colours = await page.evaluate(async (png) => {
    const picture = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob());
    const drawn = new OffscreenCanvas(picture.width, picture.height).getContext('2d');
    drawn.drawImage(picture, 0, 0);
    const pixels = drawn.getImageData(0, 0, picture.width, picture.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length && seen.size < 50; i += 4 * 97) {
      seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    }
    return seen.size;
  }, shot);
  assert.ok(colours >= 10, 'the screenshot has ' + colours + ' colours');
});

test('a tap on a button opens its screen, whose field takes the keyboard\'s text', async () => {
  const button = await centreOf('btIMC');
  await page.touchscreen.tap(button.x, button.y);
  await waitForScene((name) => name !== 'principal_2', 'another than the menu');
  const opened = await scene();
  const fields = await page.evaluate(() => saude.command('show').out);
  const field = /input (\S+):/.exec(fields);
  assert.ok(field, 'the screen ' + opened + ' shows no input field:\n' + fields);
  const at = await centreOf(field[1]);
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForFunction(() => document.activeElement === document.getElementById('keyboard'),
                             {timeout: deadline});
  await page.keyboard.type('72');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('5');
  const pattern = new RegExp('input ' + field[1] + ': "75"');
  await page.waitForFunction((source) => new RegExp(source).test(saude.command('show').out),
                             {timeout: deadline, polling: 100}, pattern.source).catch(async () => {
    assert.fail('the field did not get "75":\n' + await page.evaluate(() => saude.command('show').out));
  });
});

test('the browser\'s back is the back key, and the page stays', async () => {
  const url = page.url();
  // Enter let the field go; back then leaves the screen for the menu.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement !== document.getElementById('keyboard'),
                             {timeout: deadline});
  await page.goBack();
  await waitForScene((name) => name === 'principal_2', 'the menu');
  assert.strictEqual(page.url(), url);
  // The history holds an entry again: a second back reaches the app too.
  assert.ok(await page.evaluate(() => history.length) >= 2);
});

// In a wide window the canvas is a column in the middle, and the mouse is the pointer: the
// release, which the window hears, lands where the press did.
test('a click in a wide window opens the button under it', async () => {
  const wide = await browser.newPage();
  try {
    await wide.setViewport({width: 1280, height: 720});
    await wide.goto(page.url());
    await wide.waitForFunction(() => window.saude, {timeout: deadline});
    await wide.evaluate(() => saude.ready);
    const box = await wide.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {left: r.left, width: r.width, height: r.height};
    });
    assert.ok(box.left > 100, 'the canvas is not in a column: ' + JSON.stringify(box));
    assert.strictEqual(Math.round(box.width), Math.round(box.height * 9 / 16));
    const answer = await wide.evaluate(() => saude.command('rect btPressao'));
    assert.strictEqual(answer.error, null);
    const [x, y, width, height] = answer.out.trim().split(' ').map(Number);
    const at = await wide.evaluate((cx, cy) => {
      const canvas = document.getElementById('canvas');
      const r = canvas.getBoundingClientRect();
      return {x: r.left + cx * r.width / canvas.width, y: r.top + cy * r.height / canvas.height};
    }, x + width / 2, y + height / 2);
    await wide.mouse.click(at.x, at.y);
    await wide.waitForFunction(() => JSON.parse(saude.command('dump').out).scene !== 'principal_2',
                               {timeout: deadline, polling: 100});
    // The canvas follows the window's size.
    await wide.setViewport({width: 1000, height: 640});
    await wide.waitForFunction(() => {
      const canvas = document.getElementById('canvas');
      return canvas.width === 360 && canvas.height === 640;
    }, {timeout: deadline, polling: 100});
  } finally {
    await wide.close();
  }
});

// Android's back on the menu quits the app, which leaves it for what was shown before.
test('the back key on the menu leaves the page for the one before it', async () => {
  const before = await browser.newPage();
  try {
    await before.goto('data:text/html,<title>before</title>');
    await before.goto(page.url());
    await before.waitForFunction(() => window.saude, {timeout: deadline});
    await before.evaluate(() => saude.ready);
    await before.goBack();
    const until = Date.now() + deadline;
    while (!before.url().startsWith('data:') && Date.now() < until) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.strictEqual(before.url(), 'data:text/html,<title>before</title>');
  } finally {
    await before.close();
  }
});

// The regional format follows the browser's language, through ICU's data in the page's
// package; a save reaches the list once IndexedDB holds it.
for (const [language, shown] of [['pt-BR', '100,1 kg'], ['en-US', '100.1 kg']]) {
  test('a weight saved under ' + language + ' is listed as ' + shown, async () => {
    const other = await browser.newPage();
    try {
      await other.evaluateOnNewDocument((tag) => {
        Object.defineProperty(navigator, 'languages', {get: () => [tag]});
      }, language);
      await other.goto(page.url());
      await other.waitForFunction(() => window.saude, {timeout: deadline});
      await other.evaluate(() => saude.ready);
      for (const line of ['press btPeso', 'press btMais', 'press btGravar']) {
        assert.strictEqual(await other.evaluate((l) => saude.command(l).error, line), null, line);
      }
      await other.waitForFunction((text) => saude.command('show').out.includes(text),
                                  {timeout: deadline, polling: 100}, 'textoprefab(Clone): "' + shown + '"')
          .catch(async () => {
            assert.fail('no "' + shown + '" in:\n' + await other.evaluate(() => saude.command('show').out));
          });
    } finally {
      await other.close();
    }
  });
}

test('the sound goes to a Web Audio context at its rate', async () => {
  const context = await page.evaluate(() => ({
    state: Module.saudeAudioContext && Module.saudeAudioContext.state,
    rate: Module.saudeAudioContext && Module.saudeAudioContext.sampleRate,
  }));
  assert.strictEqual(context.state, 'running');
  assert.ok(context.rate >= 8000, 'rate ' + context.rate);
  assert.ok(!logged.some((line) => line.includes('nothing will be heard')), logged.join(' | '));
});
