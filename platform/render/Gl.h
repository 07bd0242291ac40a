#pragma once

#include <GLES3/gl3.h>

#include <string>

#include "platform/engine/Result.h"

namespace render {

// A linked GLES 3.0 program from vertex and fragment source, or the compiler's first complaint.
engine::Result<GLuint> buildProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace render
