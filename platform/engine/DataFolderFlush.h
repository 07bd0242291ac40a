#pragma once

#include <functional>

#include "platform/engine/Result.h"

namespace engine {

class Engine;

// Makes the saves into the persistent data folder outlast the run. On Linux a save's own sync
// (DurableFile) already did, so a flush completes at once; the browser keeps the folder in
// memory and copies it to IndexedDB, which answers between frames. A screen says a save is done
// only once its flush says so:
//
//   DataFolderFlush::after(engine, [](Result<void> lasting) { if (!lasting) sayNotSaved(); });
class DataFolderFlush {
 public:
  using Done = std::function<void(Result<void> lasting)>;

  virtual ~DataFolderFlush() = default;
  // Makes every change of the folder made so far last, then calls done: at once, or in the
  // poll of a later frame. After a failure the folder holds again what lasts.
  virtual void flush(Done done) = 0;

  // The engine's flush when a backend provides one; otherwise the folder's files last as they
  // are written, and done is called at once with success.
  static void after(Engine& engine, Done done);
};

}  // namespace engine
