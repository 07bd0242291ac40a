#include "platform/tracking/VideoController.h"

#include <nlohmann/json.hpp>

namespace tracking {

void VideoController::dump(engine::Json& out) const {
  out = {{"url", url}, {"playing", playing_}};
}

}  // namespace tracking
