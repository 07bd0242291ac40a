// The page's half of the data folder on IndexedDB (IndexedDbFolder.h): before the app starts,
// openDataFolder opens the database, creating its one object store "files" the first time, and
// writes every file it holds into the folder of the module's memory, under its path within the
// folder. It resolves once the folder is filled, and rejects with what went wrong.
//
//   await module.openDataFolder("saude", "/dados");
Module["openDataFolder"] = function (name, folder) {
  return new Promise(function (resolve, reject) {
    const opening = indexedDB.open(name, 1);
    opening.onupgradeneeded = function () {
      opening.result.createObjectStore("files");
    };
    opening.onerror = function () {
      reject(new Error("cannot open the IndexedDB database " + name + ": " + opening.error));
    };
    opening.onsuccess = function () {
      const db = opening.result;
      const reading = db.transaction("files", "readonly");
      const store = reading.objectStore("files");
      const keys = store.getAllKeys();
      const values = store.getAll();
      reading.oncomplete = function () {
        FS.mkdirTree(folder);
        keys.result.forEach(function (key, i) {
          const file = folder + "/" + key;
          FS.mkdirTree(file.substring(0, file.lastIndexOf("/")));
          FS.writeFile(file, values.result[i]);
        });
        Module.saudeDataStore = {db: db, transactions: new Map(), next: 1};
        resolve();
      };
      reading.onabort = function () {
        reject(new Error("cannot read the IndexedDB database " + name + ": " + reading.error));
      };
    };
  });
};
