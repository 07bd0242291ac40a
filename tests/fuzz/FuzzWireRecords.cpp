// The pre-attendance wire records: any body gives a record or an error result, as the app
// reads it (the topic list wrapped into an object) and as it stands.
#include <string>

#include "online/PreAtendimento.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  (void)parsePreAtendimento("{\"preAtendimentos\":" + body + "}");
  (void)parsePreAtendimento(body);
  (void)parsePreAtendimentoDt(body);
  return 0;
}
