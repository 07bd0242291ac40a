#include "platform/engine/RegionalFormat.h"

#include "platform/engine/IcuRegionalFormat.h"

namespace engine {

const RegionalFormat& RegionalFormat::system() {
  static const IcuRegionalFormat icu;
  return icu;
}

}  // namespace engine
