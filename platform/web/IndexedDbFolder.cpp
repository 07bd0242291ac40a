/*
 * Mirrors a folder held in the module's memory into an IndexedDB store. flush() queues its
 * callback and starts a transaction unless one is running; begin() reads the folder and sends only
 * what differs from lasting_. The browser settles the transaction between frames, poll() collects
 * its outcome by number, and finish() answers the callbacks and starts another transaction for
 * flushes that queued up meanwhile. One transaction at a time is in flight, so lasting_ stays a
 * dependable base for the next comparison.
 */
#include "platform/web/IndexedDbFolder.h"

#include <emscripten/emscripten.h>

#include <array>
#include <system_error>
#include <utility>

#include "platform/engine/DurableFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

// The store that IndexedDbFolder.js opened is Module.saudeDataStore: its database and the
// transactions in flight by number, each with its outcome once it has one.
EM_JS(int, saude_data_store_opened, (), { return Module.saudeDataStore ? 1 : 0; });

// When opening the transaction throws, the entry gets an outcome but no transaction: the puts and
// deletes then return early, and the next poll reports the failure like any other.
EM_JS(int, saude_data_store_begin, (), {
  const store = Module.saudeDataStore;
  const id = store.next++;
  const entry = {outcome : null, transaction : null};
  store.transactions.set(id, entry);
  try {
    const transaction = store.db.transaction("files", "readwrite");
    entry.transaction = transaction;
    transaction.oncomplete = function() {
      entry.outcome = entry.outcome || "";
    };
    transaction.onabort = function() {
      entry.outcome = entry.outcome || String(transaction.error || "the transaction was aborted");
    };
  } catch (error) {
    entry.outcome = String(error);
  }
  return id;
});

EM_JS(void, saude_data_store_put, (int id, const char* key, const char* bytes, int size), {
  const entry = Module.saudeDataStore.transactions.get(id);
  if (!entry.transaction) return;
  try {
    // slice() copies only this file's bytes. A view on the heap would have the module's whole
    // memory cloned along with it.
    entry.transaction.objectStore("files").put(HEAPU8.slice(bytes, bytes + size),
                                               UTF8ToString(key));
  } catch (error) {
    // The first reason is kept, since the abort handler does not replace it, and the abort keeps a
    // part of the flush from committing without the rest.
    entry.outcome = entry.outcome || String(error);
    try {
      entry.transaction.abort();
    } catch (ignored) {
    }
  }
});

EM_JS(void, saude_data_store_delete, (int id, const char* key), {
  const entry = Module.saudeDataStore.transactions.get(id);
  if (!entry.transaction) return;
  try {
    entry.transaction.objectStore("files").delete(UTF8ToString(key));
  } catch (error) {
    entry.outcome = entry.outcome || String(error);
    try {
      entry.transaction.abort();
    } catch (ignored) {
    }
  }
});

// 0 while the transaction runs, 1 once it committed, 2 when it failed (its reason in reason).
EM_JS(int, saude_data_store_outcome, (int id, char* reason, int size), {
  const entry = Module.saudeDataStore.transactions.get(id);
  if (entry.outcome == null) return 0;
  Module.saudeDataStore.transactions.delete(id);
  if (entry.outcome.length == 0) return 1;
  stringToUTF8(entry.outcome, reason, size);
  return 2;
});

// Drops only the record of the transaction: it is not aborted and may still commit, its handlers
// writing to an entry nobody reads.
EM_JS(void, saude_data_store_forget, (int id), { Module.saudeDataStore.transactions.delete(id); });

namespace engine {

bool IndexedDbFolder::opened() {
  return saude_data_store_opened() != 0;
}

IndexedDbFolder::IndexedDbFolder(Engine& engine, std::filesystem::path folder)
    : engine_(engine), folder_(std::move(folder)) {
  // If the folder cannot be read, lasting_ stays empty and the next flush sends every file it
  // finds.
  if (auto files = read()) {
    lasting_ = std::move(*files);
  } else {
    engine_.log().error(files.error().message);
  }
  poller_ = engine.addFramePoller([this] { poll(); });
}

IndexedDbFolder::~IndexedDbFolder() {
  if (transaction_) saude_data_store_forget(transaction_);
}

// A flush that comes during a transaction waits for the next one, because the running one read the
// folder before this call.
void IndexedDbFolder::flush(Done done) {
  waiting_.push_back(std::move(done));
  if (!transaction_) begin();
}

void IndexedDbFolder::poll() {
  if (!transaction_) return;
  std::array<char, 512> reason{};
  const int outcome =
      saude_data_store_outcome(transaction_, reason.data(), static_cast<int>(reason.size()));
  if (outcome == 0) return;
  // Cleared before finish(), which starts the next transaction only when none is running; the
  // outcome call has also dropped this number.
  transaction_ = 0;
  if (outcome == 1) {
    finish({});
  } else {
    finish(Error{"the data folder's copy in IndexedDB failed: " + std::string(reason.data())});
  }
}

Result<IndexedDbFolder::Files> IndexedDbFolder::read() const {
  Files files;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(folder_, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code type;
    // Links are not followed, and an entry whose type cannot be read is skipped as well.
    if (it->symlink_status(type).type() != std::filesystem::file_type::regular) continue;
    ENGINE_TRY_ASSIGN(std::string bytes, readWholeFile(it->path()));
    // With the folder /data, the file /data/a/b.txt gets the key a/b.txt.
    files.emplace(it->path().lexically_relative(folder_).generic_string(), std::move(bytes));
  }
  if (error)
    return Error{"cannot list the data folder " + folder_.string() + ": " + error.message()};
  return files;
}

// One transaction for every flush waiting: it carries the folder as it is now.
void IndexedDbFolder::begin() {
  sent_ = std::move(waiting_);
  waiting_.clear();
  auto files = read();
  if (!files) {
    // No transaction exists here, so the callbacks run before begin() returns, and so inside
    // flush() when that called it.
    finish(Error{files.error().message});
    return;
  }
  transaction_ = saude_data_store_begin();
  for (const auto& [name, bytes] : *files) {
    auto held = lasting_.find(name);
    if (held != lasting_.end() && held->second == bytes) continue;
    saude_data_store_put(transaction_, name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  }
  for (const auto& [name, bytes] : lasting_) {
    if (!files->count(name)) saude_data_store_delete(transaction_, name.c_str());
  }
  // Becomes lasting_ only once the transaction commits. With nothing changed the transaction is
  // empty but still completes, so the callbacks are answered.
  sending_ = std::move(*files);
}

void IndexedDbFolder::finish(Result<void> lasting) {
  // Moved to a local list because a callback may call flush(), which can start a transaction and
  // refill sent_.
  std::vector<Done> answered = std::move(sent_);
  sent_.clear();
  if (lasting) {
    lasting_ = std::move(sending_);
  } else {
    engine_.log().error(lasting.error().message);
    // Done before the callbacks run, so that they find the folder already restored.
    putBack();
    for (Done& done : waiting_)
      answered.push_back(std::move(done));
    waiting_.clear();
  }
  sending_.clear();
  for (Done& done : answered)
    done(lasting);
  // A callback's own flush() may have started a transaction already; beginning here too would lose
  // track of its number.
  if (!transaction_ && !waiting_.empty()) begin();
}

// The folder as the store holds it: what did not last is gone from it too.
void IndexedDbFolder::putBack() {
  auto files = read();
  if (!files) {
    engine_.log().error(files.error().message);
    return;
  }
  // If the store holds a=1 and b=2 and the folder a=3 and c=4, this loop removes c, and the next
  // one rewrites a as 1 and creates b again.
  for (const auto& [name, bytes] : *files) {
    if (lasting_.count(name)) continue;
    std::error_code error;
    std::filesystem::remove(folder_ / name, error);
    if (error)
      engine_.log().error("cannot remove " + (folder_ / name).string() + ": " + error.message());
  }
  for (const auto& [name, bytes] : lasting_) {
    auto now = files->find(name);
    if (now != files->end() && now->second == bytes) continue;
    const std::filesystem::path file = folder_ / name;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (auto written = DurableFile::replace(file, bytes); !written)
      engine_.log().error(written.error().message);
  }
}

}  // namespace engine
