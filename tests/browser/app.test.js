// The web app in Debian's Chromium, headless, as a phone opens it: the menu drawn, touches on
// the buttons that the app's dump places, the diary kept in IndexedDB, the browser's back as the
// Android back key, the doctor found on the fake camera's cover, the voice questionnaire through
// the app server's speech token, the app offline after one visit, and its manifest.
//
//   node app.test.js CASE SERVERS_STATE NATIVE_BUILD PAGE_DIR CAMERA.y4m MICROPHONE.wav
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { Browser, until, chromiumMissing, kConsoleTail, kPhone, kSkipped } = require("./Browser");

const [which, serversState, nativeBuild, pageDir, camera, microphone] = process.argv.slice(2);
const kNativeServer = path.join(__dirname, "..", "web", "native-server.sh");
const kMenu = "principal_2";

function appUrl() {
  const port = fs.readFileSync(path.join(serversState, "app", "port"), "utf8").trim();
  return "http://127.0.0.1:" + port + "/";
}

function find(dump, objectPath) {
  return dump.objects.find((o) => o.path === objectPath);
}

function shown(dump, objectPath) {
  const object = find(dump, objectPath);
  return !!object && object.shown;
}

function labels(dump) {
  return dump.objects.filter((o) => o.shown && o.components.Label).map((o) => o.components.Label.text);
}

// The rows of a list, top first.
function rows(dump, content) {
  const prefix = content + "/";
  return dump.objects
    .filter((o) => o.shown && o.path.startsWith(prefix) && !o.path.slice(prefix.length).includes("/"))
    .map((o) => o.components.Label && o.components.Label.text);
}

// Taps each button of the path in turn, each once its screen is up.
async function walk(browser, steps) {
  for (const [button, scene] of steps) {
    await browser.untilDump("the button " + button,
                            (d) => d.objects.some((o) => o.shown && (o.path === button || o.name === button)));
    await browser.tap(button);
    if (scene) await browser.untilScene(scene);
  }
}

// The screens that the menu's buttons open, by a finger's tap.
const kMenuScreens = [
  ["btIMC", "IMC"],
  ["btAgua", "AguaCafe"],
  // Below the first screenful: the menu is scrolled by touch first.
  ["btVacinas", "Vacinas2"],
];

// The weight diary, with one weight saved as a person saves it.
const kDiary = {
  open: [["btPeso", "Batimentos"]],
  list: "Canvas/Historico/contentH",
  row: "72,5 kg",
};

const cases = {
  // The first frame is the menu, drawn on a canvas that fills the phone's screen.
  async theMenuIsDrawn(browser) {
    await browser.open(appUrl());
    assert.equal(await browser.scene(), kMenu);
    const canvas = await browser.canvasGeometry();
    assert.ok(Math.abs(canvas.width - kPhone.width) <= 1, "canvas " + canvas.width + " CSS px wide");
    assert.ok(Math.abs(canvas.height - kPhone.height) <= 1, "canvas " + canvas.height + " CSS px high");
    const shot = await browser.screenshotColours();
    assert.ok(Math.abs(shot.width - kPhone.width * kPhone.deviceScaleFactor) <= 1,
              "a screenshot " + shot.width + " pixels wide: not the phone's");
    // A flat screen (nothing drawn, or a cleared canvas) has one colour; the menu has icons and text.
    assert.ok(shot.colours >= 16, "the screenshot has " + shot.colours + " colours");
  },

  // A tap at a button's rectangle on the screen opens its screen.
  async aTouchOpensItsScreen(browser) {
    for (const [button, scene] of kMenuScreens) {
      await browser.open(appUrl());
      const before = await browser.frames();
      await browser.tap(button);
      await browser.untilScene(scene);
      assert.ok((await browser.frames()) > before, button + ": no frame drawn after the tap");
    }
  },

  // A weight saved in the diary is there after the page is loaded again.
  async aDiaryEntrySurvivesAReload(browser) {
    await browser.open(appUrl());
    await walk(browser, kDiary.open);
    await browser.untilDump("the diary's list", (d) => shown(d, kDiary.list));
    assert.deepEqual(rows(await browser.dump(), kDiary.list), []);
    await browser.command("slide _slider 72.46");
    await browser.tap("btGravar");
    // The row shows only once the store has the file.
    await browser.untilDump("the saved row", (d) => rows(d, kDiary.list).length === 1);
    assert.deepEqual(rows(await browser.dump(), kDiary.list), [kDiary.row]);

    await browser.page.reload({ waitUntil: "load" });
    await browser.ready();
    await walk(browser, kDiary.open);
    const dump = await browser.untilDump("the list after the reload",
                                         (d) => rows(d, kDiary.list).length > 0);
    assert.deepEqual(rows(dump, kDiary.list), [kDiary.row]);
  },

  // The browser's back (a phone's back gesture) leads where the Android back key leads, and
  // the page is never left by it.
  async theBrowsersBackIsTheBackKey(browser) {
    const url = appUrl();
    for (const [steps, expected] of kBackCases) {
      await browser.open(url);
      await walk(browser, steps);
      const at = await browser.scene();
      await browser.page.evaluate(() => history.back());
      await browser.untilScene(expected);
      assert.notEqual(expected, at);
      assert.equal(new URL(browser.page.url()).origin, new URL(url).origin);
    }
    // Twice in a row: the page pushes its state again each time.
    await browser.open(url);
    await walk(browser, [["btIMC", "IMC"]]);
    await browser.page.evaluate(() => history.back());
    await browser.untilScene(kMenu);
    await walk(browser, [["btAgua", "AguaCafe"]]);
    await browser.page.evaluate(() => history.back());
    await browser.untilScene(kMenu);
    assert.ok(await browser.page.evaluate(() => !!window.saude), "the page was left");
  },

  // The fake camera's cover slides into view: the recogniser finds it on the camera's frames,
  // its doctor shows and speaks, his mouth moving with what is heard.
  async theDoctorIsFoundAndSpeaks(browser) {
    await browser.open(appUrl());
    // The menu's book camera button opens a panel, whose button opens the camera.
    await walk(browser, [["btRealidadeAumentada", null], ["btAbrirCamera", "livros"]]);
    await browser.untilDump("the doctor found on the camera's cover",
                            (d) => shown(d, "Capalivro/drsaude"));
    const speaking = (d) => {
      const voz = find(d, "Capalivro/voz").components.AudioSource;
      return shown(d, "Capalivro/drsaude") && voz.playing && voz.clip === "Falas/DrSaude";
    };
    await browser.untilDump("the doctor's greeting playing", speaking);
    const dump = await browser.untilDump("the doctor's mouth moving as he speaks",
                                         (d) => speaking(d) && mouth(d) > 1);
    assert.equal(find(dump, "Capalivro/drsaude").components.Renderer.enabled, true);
    // No other cover is taken for it.
    assert.equal(shown(dump, "Revista/drsaudeRevista"), false);
  },

  // The microphone says a headache; the speech service, reached with a token that the app
  // server handed the page, hears it; the questionnaire of its topic is walked to its end.
  async theVoiceQuestionnaireRunsWithAToken(browser) {
    const secrets = ["key", "token-secret"].map(
      (name) => fs.readFileSync(path.join(serversState, "speech", name), "utf8").trim());
    const traffic = await watchTraffic(browser);
    await browser.open(appUrl());
    await walk(browser, [["btInteligenciaArtificial", null], ["btAudioVoz", null]]);
    const heard = await browser.untilDump("the topic of the spoken complaint",
                                          (d) => labels(d).includes("Dor de cabeça"));
    assert.ok(heard);
    await walk(browser, [["Canvas/ObjList/ObjRootPosic/ObjParent/ObjListaBt(Clone)/Bt", null]]);
    // Each answer leads to the next step, whose recording is asked of the app server and played:
    // sudden, very strong pain? No. Weakness on one side? No. Fever and stiff neck? Yes: the end.
    const untilStep = (step) => browser.untilDump("the step " + step, (d) => {
      const audio = find(d, "Canvas/audio");
      return audio && audio.components.AudioSource.clip === step;
    });
    for (const [answer, step] of [["btNao", "2_0"], ["btNao", "2_00"], ["btSim", "2_001"]]) {
      await walk(browser, [[answer, null]]);
      await untilStep(step);
    }
    const end = await browser.untilDump("the questionnaire's end", (d) => {
      const manager = find(d, "Canvas/GerenciadorPreAtendimento");
      return manager && manager.components.GerenciadorPreAtendimento.fimPA === true;
    });
    assert.equal(end.scene, "AI_PreAtendimento");
    assert.equal(end.shared["GerenciadorAguaCafe.idPreatendimentoDt"], "001");
    assert.equal(find(end, "Canvas/audio").components.AudioSource.playing, true);

    const tokens = traffic.requests.filter((r) => r.url.endsWith("/speech-token"));
    assert.ok(tokens.length >= 1, "no token was asked for");
    assert.ok(tokens.every((r) => r.method === "POST" && r.status === 200),
              JSON.stringify(tokens));
    assert.ok(traffic.sockets.some((s) => new URL(s.url).pathname === "/speech"),
              "no WebSocket to /speech: " + JSON.stringify(traffic.sockets));
    for (const seen of [...traffic.requests, ...traffic.sockets, ...traffic.bodies]) {
      for (const secret of secrets) {
        assert.ok(!JSON.stringify(seen).includes(secret), "a server's secret reached the page");
      }
    }
  },

  // After one visit the service worker holds the app: with the server gone, the page opens,
  // and the screens that need no network open too.
  async theAppOpensOfflineAfterOneVisit(browser) {
    const state = fs.mkdtempSync(path.join(os.tmpdir(), "saude-offline-"));
    serve(state);
    try {
      const port = fs.readFileSync(path.join(state, "port"), "utf8").trim();
      const url = "http://127.0.0.1:" + port + "/";
      await browser.open(url);
      await until("the service worker controlling the page", () =>
        browser.page.evaluate(async () => {
          await navigator.serviceWorker.ready;
          return !!navigator.serviceWorker.controller;
        }));
      stop(state);
      await browser.page.setOfflineMode(true);
      for (const step of kOfflineScreens) {
        await browser.page.reload({ waitUntil: "load" });
        await browser.ready();
        assert.equal(await browser.scene(), kMenu);
        await walk(browser, [step]);
      }
      const shot = await browser.screenshotColours();
      assert.ok(shot.colours >= 16, "the screenshot has " + shot.colours + " colours");
    } finally {
      stop(state);
      fs.rmSync(state, { recursive: true, force: true });
    }
  },

  // The browser finds the manifest whole and the app installable.
  async theManifestMakesItInstallable(browser) {
    await browser.open(appUrl());
    await browser.page.evaluate(() => navigator.serviceWorker.ready);
    const client = await browser.page.createCDPSession();
    const manifest = await client.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);
    assert.match(manifest.url, /\/manifest\.webmanifest$/);
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.display, "standalone");
    assert.equal(parsed.orientation, "portrait");
    assert.ok(parsed.name && parsed.theme_color, manifest.data);
    assert.ok(parsed.icons.some((i) => i.sizes.split(" ").includes("512x512")), manifest.data);
    const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
  },
};

// Where the Android back key leads from a screen that the menu opened (the desktop's console
// `back` gives the same): the diary and breathing go to the other menu.
const kBackCases = [
  [[["btIMC", "IMC"]], kMenu],
  [[["btAgua", "AguaCafe"]], kMenu],
  [[["btPeso", "Batimentos"]], "principal"],
  [[["btRelaxamento", "Relaxamento"]], "principal"],
];

// The screens that open with no network: the diary, the counter, BMI, breathing, the guides.
const kOfflineScreens = [
  ["btPeso", "Batimentos"],
  ["btAgua", "AguaCafe"],
  ["btIMC", "IMC"],
  ["btRelaxamento", "Relaxamento"],
  ["btCheckUp", "CheckUp"],
  ["btVacinas", "Vacinas2"],
];

// How open the doctor's mouth is: his speech shapes summed.
function mouth(dump) {
  const shapes = find(dump, "Capalivro/drsaude").components.SkinnedMesh.blendShapes;
  return Object.values(shapes).reduce((sum, value) => sum + value, 0);
}

// An app server of the test's own over the page's folder, so that it can go away.
function serve(state) {
  execFileSync(kNativeServer, ["start", nativeBuild, state, "saude-app-server",
                               "tools/app-server/saude-app-server", "--web", path.resolve(pageDir)],
               { stdio: "inherit" });
}

function stop(state) {
  execFileSync(kNativeServer, ["stop", nativeBuild, state], { stdio: "inherit" });
}

// The page's HTTP requests with their answers, its WebSockets with their handshakes, and the
// text it sent and received on them.
async function watchTraffic(browser) {
  const traffic = { requests: [], sockets: [], bodies: [] };
  browser.page.on("requestfinished", async (request) => {
    const response = request.response();
    const seen = { url: request.url(), method: request.method(), headers: request.headers(),
                   data: request.postData() || "", status: response && response.status() };
    traffic.requests.push(seen);
    if (request.url().endsWith("/speech-token")) {
      traffic.bodies.push(await response.text().catch(() => ""));
    }
  });
  const client = await browser.page.createCDPSession();
  await client.send("Network.enable");
  client.on("Network.webSocketCreated", (e) => traffic.sockets.push({ url: e.url }));
  client.on("Network.webSocketWillSendHandshakeRequest",
            (e) => traffic.sockets.push({ handshake: e.request.headers }));
  client.on("Network.webSocketFrameSent", (e) => {
    if (e.response.opcode === 1) traffic.bodies.push(e.response.payloadData);
  });
  return traffic;
}

async function main() {
  const test = cases[which];
  if (!test) {
    console.error("app.test.js: no case " + which + "; the cases: " + Object.keys(cases).join(", "));
    process.exit(2);
  }
  const missing = chromiumMissing();
  if (missing) {
    console.log("skipped: " + missing);
    process.exit(kSkipped);
  }
  const browser = await Browser.launch({ camera, microphone });
  try {
    await test(browser);
  } catch (error) {
    if (!error.message.includes(kConsoleTail)) error.message += browser.tail();
    throw error;
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
