// The deep-link check: any text is accepted or refused, never read past its end, and what it
// accepts is printable ASCII without spaces, as a URI is, since it goes on to another program.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "online/SceneController.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  // A copy of exactly the input's bytes, so that a read past the end is caught.
  std::vector<char> link(data, data + size);
  static const std::vector<std::string> apps = {"market", "teleconsulta"};
  if (!SceneController::linkAceito(std::string_view(link.data(), link.size()), apps)) return 0;
  const bool plain =
      std::all_of(link.begin(), link.end(), [](char c) { return c > ' ' && c < 127; });
  if (!plain) std::abort();
  return 0;
}
