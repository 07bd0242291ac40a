#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/DataFolderFlush.h"
#include "platform/engine/FramePoller.h"
#include "platform/engine/Result.h"

namespace engine {

class Engine;

// The persistent data folder of the browser build. The folder is in the module's memory; each
// flush copies what changed in it since the last flush that lasted to an IndexedDB object
// store, in one transaction: the files' bytes under their paths within the folder. The page
// fills the folder from the store before the app starts (Module.openDataFolder, in
// IndexedDbFolder.js). The transaction's answer arrives between frames and the frame's poll()
// hands it on; when it fails, the folder is put back as the store holds it and every flush
// asked for since fails with it, since each of their saves built on what was lost.
//
//   if (IndexedDbFolder::opened())
//     folder = std::make_unique<IndexedDbFolder>(engine, engine.persistentDataPath());
class IndexedDbFolder : public DataFolderFlush {
 public:
  // Whether the page has opened the folder's store; under node without one the folder is
  // node's own files, which last as they are written.
  static bool opened();

  // The folder as it is now is taken for what the store holds: the page has just filled it.
  IndexedDbFolder(Engine& engine, std::filesystem::path folder);
  ~IndexedDbFolder() override;
  IndexedDbFolder(const IndexedDbFolder&) = delete;
  IndexedDbFolder& operator=(const IndexedDbFolder&) = delete;

  void flush(Done done) override;
  void poll();

 private:
  // The folder's regular files by their path within it.
  using Files = std::map<std::string, std::string>;

  Result<Files> read() const;
  void begin();
  void finish(Result<void> lasting);
  void putBack();

  Engine& engine_;
  std::filesystem::path folder_;
  Files lasting_;
  Files sending_;
  int transaction_ = 0;
  std::vector<Done> sent_;
  std::vector<Done> waiting_;
  FramePollerToken poller_;
};

}  // namespace engine
