/*
 * Turns a vertex and a fragment source into one linked program whose id the object owns until it
 * is destroyed. Build compiles the two stages in turn, links them, and passes the driver's log
 * back as text, stopping at the first step that fails.
 */
#include "gl_program.h"

namespace window {

namespace {

// The handle goes out through `shader` even when compiling fails, because Build deletes it on
// either path.
std::string Compile(GLenum stage, const char* source, GLuint& shader) {
  shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return "";
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  return std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

std::string GlProgram::Build(const char* vertexSource, const char* fragmentSource) {
  GLuint vs = 0, fs = 0;
  std::string error = Compile(GL_VERTEX_SHADER, vertexSource, vs);
  if (error.empty()) error = Compile(GL_FRAGMENT_SHADER, fragmentSource, fs);
  if (error.empty()) {
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(id_, sizeof log, nullptr, log);
      error = std::string("shader program: ") + log;
    }
  }
  // Deleting a shader that is still attached only marks it; OpenGL frees it along with the
  // program.
  if (vs != 0) glDeleteShader(vs);
  if (fs != 0) glDeleteShader(fs);
  return error;
}

}  // namespace window
