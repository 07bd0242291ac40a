#include "online/PreAtendimento.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace {

using nlohmann::json;

engine::Result<json> parseObject(std::string_view text) {
  json value;
  try {
    value = json::parse(text);
  } catch (const json::exception& error) {
    // Syntax errors and numbers out of range (1e400) alike. The message quotes the text read
    // so far, which may be the whole of a huge body.
    return engine::Error{engine::logExcerpt(error.what())};
  }
  if (!value.is_object()) return engine::Error{"expected a JSON object"};
  return value;
}

// A missing key keeps the default; a key of the wrong kind fails.
engine::Result<void> readInt(const json& object, const char* key, std::int32_t& out,
                             const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) return {};
  if (!it->is_number_integer() || *it < std::numeric_limits<std::int32_t>::min() ||
      *it > std::numeric_limits<std::int32_t>::max()) {
    return engine::Error{where + key + ": expected a 32-bit integer"};
  }
  out = it->get<std::int32_t>();
  return {};
}

engine::Result<void> readText(const json& object, const char* key, std::string& out,
                              const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) return {};
  if (!it->is_string()) return engine::Error{where + key + ": expected a text"};
  out = it->get<std::string>();
  return {};
}

}  // namespace

engine::Result<PreAtendimento> parsePreAtendimento(std::string_view text) {
  ENGINE_TRY_ASSIGN(const json object, parseObject(text));
  PreAtendimento record;
  auto list = object.find("preAtendimentos");
  if (list == object.end()) return record;
  if (!list->is_array()) return engine::Error{"preAtendimentos: expected an array"};
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& item = (*list)[i];
    std::string where = "preAtendimentos[" + std::to_string(i) + "].";
    if (!item.is_object())
      return engine::Error{"preAtendimentos[" + std::to_string(i) + "]: expected an object"};
    PreAtendimentos topic;
    ENGINE_TRY(readInt(item, "id", topic.id, where));
    ENGINE_TRY(readText(item, "titulo", topic.titulo, where));
    record.preAtendimentos.push_back(std::move(topic));
  }
  return record;
}

engine::Result<PreAtendimentoDt> parsePreAtendimentoDt(std::string_view text) {
  ENGINE_TRY_ASSIGN(const json object, parseObject(text));
  PreAtendimentoDt record;
  ENGINE_TRY(readText(object, "texto", record.texto, ""));
  ENGINE_TRY(readText(object, "audio", record.audio, ""));
  ENGINE_TRY(readInt(object, "fim", record.fim, ""));
  return record;
}
