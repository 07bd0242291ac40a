/*
 * Turns GLSL source into a linked program: compiles both shaders, links them, and on failure
 * returns the driver's log as a one-line error. A shader or program that fails is deleted before
 * the error returns, so the caller owns a program only on success. A GL context must be current.
 */
#include "platform/render/Gl.h"

#include <vector>

namespace render {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // At least one zero byte, so that an empty log still reads as a terminated string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  std::string line(text.data());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\0'))
    line.pop_back();
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

engine::Result<GLuint> compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  std::string message = "shader does not compile: " + infoLog(shader, false);
  glDeleteShader(shader);
  return engine::Error{message};
}

}  // namespace

engine::Result<GLuint> buildProgram(const char* vertexSource, const char* fragmentSource) {
  ENGINE_TRY_ASSIGN(const GLuint vertex, compile(GL_VERTEX_SHADER, vertexSource));
  auto fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fragment) {
    // The vertex shader has already compiled here, and returning without this would leak it.
    glDeleteShader(vertex);
    return fragment.error();
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, *fragment);
  glLinkProgram(program);
  // GL keeps an attached shader until its program goes, so both can be released whether or not the
  // link worked.
  glDeleteShader(vertex);
  glDeleteShader(*fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  std::string message = "shader program does not link: " + infoLog(program, true);
  glDeleteProgram(program);
  return engine::Error{message};
}

}  // namespace render
