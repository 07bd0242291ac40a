#pragma once

#include "platform/engine/Component.h"

// The values that outlive scene loads live as class-level members of the screens that own
// them; these two helpers see them all at once.
namespace shared_state {

// Back to the values of a fresh start of the app.
void reset();
// Every shared value under its qualified name, for the console's dump.
engine::Json toJson();

}  // namespace shared_state
