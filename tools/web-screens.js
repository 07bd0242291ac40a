// Draws the web app's screens in headless Chromium, as a phone shows them, into OUT/NAME.png
// (tools/make-web-screens.sh). The app is walked with its own console commands; the picture is
// the browser's screenshot of the page.
//   node tools/web-screens.js URL CAMERA.y4m OUT
"use strict";

const path = require("node:path");
const { Browser, until } = require("../tests/browser/Browser");

const [url, camera, out] = process.argv.slice(2);

// Each screen: its name, the commands that reach it from the menu, and what it waits for.
const kScreens = [
  { name: "principal_2", steps: [] },
  { name: "IMC-resultado",
    steps: ["press btIMC", "type peso 70", "type altura 175", "choose Gender 0", "press btCalcular"] },
  { name: "Batimentos-diario",
    steps: ["press btPressao", "slide _slider 82", "slide _slider2 125", "press btGravar"],
    holds: (d) => d.objects.some((o) => o.shown && o.path.startsWith("Canvas/Historico/contentH/")) },
  { name: "AguaCafe", steps: ["press btAgua"] },
  { name: "Relaxamento", steps: ["press btRelaxamento"] },
  { name: "CheckUp", steps: ["press btCheckUp"] },
  { name: "Vacinas2", steps: ["press btVacinas"] },
  { name: "AI_BuscaPorVoz", steps: ["press btInteligenciaArtificial"] },
  { name: "indiceLivro", steps: ["press btLivro1"] },
  { name: "livros-capa", steps: ["press btRealidadeAumentada", "press btAbrirCamera"],
    holds: (d) => d.objects.some((o) => o.shown && o.path === "Capalivro/drsaude") },
];

// Waits until the screen stops changing between frames (an animation's end), or the deadline
// for screens that move forever (breathing, the camera).
async function still(browser) {
  let last = "";
  let same = 0;
  await until("a still screen", async () => {
    await browser.nextFrames(10);
    const now = JSON.stringify((await browser.dump()).objects.map((o) => o.components.Transform));
    same = now === last ? same + 1 : 0;
    last = now;
    return same >= 2;
  }, 5000).catch(() => {});
}

async function main() {
  const browser = await Browser.launch({ camera });
  try {
    for (const screen of kScreens) {
      await browser.open(url);
      for (const step of screen.steps) await browser.command(step);
      if (screen.holds) await browser.untilDump(screen.name, screen.holds);
      await still(browser);
      const file = path.join(out, screen.name + ".png");
      await browser.page.screenshot({ path: file });
      console.log("wrote " + file);
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
