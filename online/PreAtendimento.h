#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Result.h"

// The wire records of the pre-attendance app server. Keys are the field names; unknown keys
// are ignored and a missing key leaves its field at the default.
struct PreAtendimentos {
  std::int32_t id = 0;
  std::string titulo;
};

struct PreAtendimento {
  std::vector<PreAtendimentos> preAtendimentos;
};

struct PreAtendimentoDt {
  std::string texto;
  std::string audio;
  std::int32_t fim = 0;
};

// Fails with a line naming the first value of the wrong kind, or the JSON syntax error.
engine::Result<PreAtendimento> parsePreAtendimento(std::string_view json);
engine::Result<PreAtendimentoDt> parsePreAtendimentoDt(std::string_view json);
