#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One entry of a measurement file: its position when it was appended, when it was made and the
// value as the screen formatted it (without unit).
struct ActData {
  std::int32_t id = 0;
  std::string datahora;
  std::string medida;

  bool operator==(const ActData&) const = default;
};

// A measurement file's document. An absent list and an empty one both mean "no entries", but
// only the first is what a fresh document holds.
struct GameData {
  std::optional<std::vector<ActData>> data;
  std::int32_t status = 0;
};
