#pragma once
// A linked OpenGL shader program built from vertex and fragment sources.
#include <epoxy/gl.h>

#include <string>

namespace window {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // Compiles and links; an error text naming the stage, or empty.
  std::string Build(const char* vertexSource, const char* fragmentSource);
  GLuint id() const { return id_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace window
