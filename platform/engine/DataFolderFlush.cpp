/*
 * Passes the flush to the engine's registered service, or reports success immediately when none is
 * registered.
 */
#include "platform/engine/DataFolderFlush.h"

#include "platform/engine/Engine.h"

namespace engine {

void DataFolderFlush::after(Engine& engine, Done done) {
  if (auto* flush = engine.service<DataFolderFlush>()) {
    flush->flush(std::move(done));
    return;
  }
  done({});
}

}  // namespace engine
