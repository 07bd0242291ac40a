// The browser build's data folder on IndexedDB, under node with an IndexedDB from npm: what a
// screen reports saved is in the store and comes back, byte for byte, in the next module over
// it; a copy to the store that fails is a failed save on the screen; the settings' erase lasts.
//
//   node data-folder.test.js HARNESS.js ASSETS CASE
"use strict";

require("fake-indexeddb/auto");
const assert = require("node:assert/strict");
const path = require("node:path");

const [harness, assets, which] = process.argv.slice(2);
const createModule = require(path.resolve(harness));
const kFolder = "/dados";
const kNotRecorded = "A medida não foi registrada.";
// Generous: the store answers in node's event loop, however busy the machine.
const kDeadlineMs = 60000;

// One run of the app in a module of its own, over the database of that name.
async function start(database) {
  const module = await createModule();
  await module.openDataFolder(database, kFolder);
  const failed = module.ccall("harness_start", "string", ["string", "string", "string"],
                             [assets, kFolder, ""]);
  assert.equal(failed, "", "the app did not start");
  const run = {
    module,
    command(line) {
      const printed = module.ccall("harness_command", "string", ["string"], [line]);
      assert.ok(!printed.startsWith("error: "), line + ": " + printed);
      return printed;
    },
    log: () => module.ccall("harness_log", "string", [], []),
    dump: () => JSON.parse(run.command("dump")),
    text(objectPath) {
      const found = run.dump().objects.find((o) => o.path === objectPath);
      assert.ok(found, "no object " + objectPath);
      return found.components.Label.text;
    },
    // The texts of the rows of a history list, top first.
    rows(content) {
      const prefix = content + "/";
      return run
        .dump()
        .objects.filter((o) => o.shown && o.path.startsWith(prefix) &&
                               !o.path.slice(prefix.length).includes("/"))
        .map((o) => o.components.Label.text);
    },
    file(name) {
      const file = kFolder + "/" + name;
      return module.FS.analyzePath(file).exists ? Buffer.from(module.FS.readFile(file)) : null;
    },
    // Frames run, with node's event loop (and so the store's answers) between them.
    async until(what, holds) {
      const deadline = Date.now() + kDeadlineMs;
      for (;;) {
        run.command("frames 1");
        if (holds()) return;
        if (Date.now() > deadline) assert.fail("never " + what + "; log:\n" + run.log());
        await new Promise((resolve) => setImmediate(resolve));
      }
    },
  };
  return run;
}

// What the store holds, by file.
function stored(database) {
  return new Promise((resolve, reject) => {
    const opening = indexedDB.open(database, 1);
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const reading = opening.result.transaction("files", "readonly");
      const store = reading.objectStore("files");
      const keys = store.getAllKeys();
      const values = store.getAll();
      reading.oncomplete = () => {
        const files = new Map();
        keys.result.forEach((key, i) => files.set(key, Buffer.from(values.result[i])));
        opening.result.close();
        resolve(files);
      };
    };
  });
}

const kList = "Canvas/Historico/contentH";
const kMessage = "Canvas/msgGravacao";

// The screens that save into the folder, each with one save as the user makes it.
const screens = [
  {
    name: "diary",
    file: "datapeso.json",
    open: ["press ManagerLinks.btBatimentos(3)", "frames 1"],
    save: ["slide _slider 72.46", "press btGravar"],
    again: ["slide _slider 80", "press btGravar"],
    row: "72,5 kg",
  },
  {
    name: "counter",
    file: "dataagua.json",
    open: ["press ManagerLinks.btAguaCafe(0)", "frames 1"],
    save: ["press btMais"],
    again: ["press btMais"],
    row: "1 Copos",
  },
];

function play(run, lines) {
  for (const line of lines) run.command(line);
}

const cases = {
  // A save shown as done is in the store, and a new module over it has the same file.
  async aSaveSurvivesARestart() {
    for (const screen of screens) {
      const database = "restart-" + screen.name;
      const first = await start(database);
      play(first, screen.open);
      play(first, screen.save);
      await first.until("showed the saved row", () => first.rows(kList).length === 1);
      assert.deepEqual(first.rows(kList), [screen.row], screen.name);
      assert.equal(first.text(kMessage), "", screen.name);
      const saved = first.file(screen.file);
      assert.ok(saved, screen.name + ": no " + screen.file);
      assert.deepEqual((await stored(database)).get(screen.file), saved, screen.name);

      const second = await start(database);
      assert.deepEqual(second.file(screen.file), saved, screen.name + ": not the same bytes");
      play(second, screen.open);
      assert.deepEqual(second.rows(kList), [screen.row], screen.name);
    }
  },

  // The store refuses the copy: the screen says the measure was not recorded, the folder and
  // the list keep what lasts, and so does the next module.
  async aFailedFlushIsAFailedSave() {
    const put = IDBObjectStore.prototype.put;
    const failures = {
      "the transaction aborts": function (...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
      },
      "the put throws": function () {
        throw new DOMException("the disk is full", "QuotaExceededError");
      },
    };
    for (const screen of screens) {
      for (const [failure, failingPut] of Object.entries(failures)) {
        const label = screen.name + ", " + failure;
        const database = "failed-" + screen.name + "-" + failure.replace(/ /g, "-");
        const run = await start(database);
        play(run, screen.open);
        play(run, screen.save);
        await run.until("showed the saved row", () => run.rows(kList).length === 1);
        const lasting = run.file(screen.file);

        IDBObjectStore.prototype.put = failingPut;
        try {
          play(run, screen.again);
          await run.until("said the save failed", () => run.text(kMessage) === kNotRecorded);
        } finally {
          IDBObjectStore.prototype.put = put;
        }
        assert.deepEqual(run.rows(kList), [screen.row], label);
        assert.deepEqual(run.file(screen.file), lasting, label + ": the folder kept the lost save");
        assert.ok(run.log().includes("save did not last"), label + "; log:\n" + run.log());
        assert.deepEqual((await stored(database)).get(screen.file), lasting, label);

        const next = await start(database);
        assert.deepEqual(next.file(screen.file), lasting, label);
      }
    }
    // The counter shows again the count that lasts.
    const run = await start("failed-counter-count");
    play(run, screens[1].open);
    play(run, screens[1].save);
    await run.until("counted one", () => run.rows(kList).length === 1);
    IDBObjectStore.prototype.put = failures["the put throws"];
    try {
      play(run, screens[1].again);
      await run.until("said the save failed", () => run.text(kMessage) === kNotRecorded);
    } finally {
      IDBObjectStore.prototype.put = put;
    }
    assert.equal(run.text("Canvas/tx_valor"), "1");
  },

  // A save made while a copy that fails is on its way built on what was lost: it fails too.
  async theSavesThatFollowAFailedCopyFailWithIt() {
    const database = "failed-in-a-row";
    const run = await start(database);
    const diary = screens[0];
    play(run, diary.open);
    play(run, diary.save);
    await run.until("showed the saved row", () => run.rows(kList).length === 1);
    const put = IDBObjectStore.prototype.put;
    // The store aborts once the put has succeeded, in node's event loop: the second save is
    // made before that.
    IDBObjectStore.prototype.put = function (...args) {
      IDBObjectStore.prototype.put = put;
      const request = put.apply(this, args);
      request.addEventListener("success", () => this.transaction.abort());
      return request;
    };
    play(run, ["slide _slider 80", "press btGravar", "slide _slider 81", "press btGravar"]);
    await run.until("said the save failed", () => run.text(kMessage) === kNotRecorded);
    IDBObjectStore.prototype.put = put;
    play(run, ["slide _slider 90", "press btGravar"]);
    await run.until("showed the last save", () => run.rows(kList).length === 2);
    assert.deepEqual(run.rows(kList), ["90,0 kg", diary.row]);
    assert.equal(run.text(kMessage), "");
    const lost = run.log().split("\n").filter((line) => line.includes("save did not last"));
    assert.equal(lost.length, 2, run.log());
    const entries = JSON.parse((await stored(database)).get(diary.file)).data;
    assert.deepEqual(entries.map((e) => e.medida), ["72,5", "90,0"]);
  },

  // Erasing every measurement in the settings lasts; the restored folder is repaired at start.
  async theEraseLastsAndTheFolderIsRepaired() {
    const database = "erase";
    const first = await start(database);
    for (const screen of screens) {
      play(first, screen.open);
      play(first, screen.save);
      await first.until("showed the saved row", () => first.rows(kList).length === 1);
      play(first, ["press btVoltar", "frames 1"]);
    }
    assert.deepEqual([...(await stored(database)).keys()].sort(), ["dataagua.json", "datapeso.json"]);

    const second = await start(database);
    const mode = (file) => second.module.FS.stat(kFolder + file).mode & 0o777;
    assert.equal(mode(""), 0o700);
    assert.equal(mode("/datapeso.json"), 0o600);
    assert.ok(!/private|shared folder/.test(second.log()), second.log());
    play(second, ["press ManagerLinks.btConfig()", "frames 1", "press btApagaDadosApp",
                  "press btConfirma"]);
    let left = null;
    const deadline = Date.now() + kDeadlineMs;
    while ((left = await stored(database)).size > 0) {
      if (Date.now() > deadline) assert.fail("the store kept " + [...left.keys()]);
      second.command("frames 1");
      await new Promise((resolve) => setImmediate(resolve));
    }
    const third = await start(database);
    for (const screen of screens) assert.equal(third.file(screen.file), null, screen.file);
  },
};

cases[which]().then(
  () => process.exit(0),
  (error) => {
    console.error(error);
    process.exit(1);
  });
