#include "core/Preferencias.h"

#include <nlohmann/json.hpp>

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

Preferencias Preferencias::load(const engine::Engine& engine) {
  Preferencias preferencias;
  auto bytes = engine::readWholeFile(engine.persistentDataPath() / kArquivo);
  if (!bytes) return preferencias;
  auto json = engine::Json::parse(*bytes, nullptr, false);
  if (!json.is_object()) return preferencias;
  if (auto legendas = json.find("legendas"); legendas != json.end() && legendas->is_boolean())
    preferencias.legendas = legendas->get<bool>();
  return preferencias;
}

bool Preferencias::save(engine::Engine& engine) const {
  engine::Json json{{"legendas", legendas}};
  auto file = engine.persistentDataPath() / kArquivo;
  auto saved = engine::DurableFile::replace(file, json.dump());
  if (saved) return true;
  engine.log().error("preferences " + file.string() + ": " + saved.error().message);
  return false;
}
