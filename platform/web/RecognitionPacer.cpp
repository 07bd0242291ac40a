/*
 * Reads the browser's clock, in milliseconds, for the pacer's timing.
 */
#include "platform/web/RecognitionPacer.h"

#include <emscripten.h>

namespace tracking {

double RecognitionPacer::now() {
  return emscripten_get_now();
}

}  // namespace tracking
