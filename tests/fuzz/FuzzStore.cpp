// The measurement files' reader: any bytes are refused or read; a document read is written
// back and read again to the same document, in the same text.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "health/ArquivoMedidas.h"

namespace {

bool sameEntry(const ActData& a, const ActData& b) {
  return a.id == b.id && a.datahora == b.datahora && a.medida == b.medida;
}

// The file holds a list always: a document without one is written with an empty one, which
// means the same (no entries).
bool sameDocument(const GameData& a, const GameData& b) {
  static const std::vector<ActData> kNone;
  const auto& first = a.data ? *a.data : kNone;
  const auto& second = b.data ? *b.data : kNone;
  return a.status == b.status &&
         std::equal(first.begin(), first.end(), second.begin(), second.end(), sameEntry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  auto document =
      ArquivoMedidas::interpreta(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!document) return 0;
  const std::string written = ArquivoMedidas::serializa(*document);
  auto again = ArquivoMedidas::interpreta(written);
  if (!again || !sameDocument(*document, *again)) std::abort();
  if (ArquivoMedidas::serializa(*again) != written) std::abort();
  return 0;
}
