/*
 * Builds a GL program from vertex and fragment shader source, handing back either its name, which
 * the caller then owns, or the driver's log as an Error. A GL context must be current on the
 * calling thread. Each failure path deletes the objects made so far.
 */
#include "platform/backends/gles/gl_program.h"

#include <GLES3/gl3.h>

namespace arbook::gles {

namespace {

ErrorOr<GLuint> Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    return Error(std::string("shader: ") + log);
  }
  return s;
}

}  // namespace

ErrorOr<unsigned> LinkProgram(const char* vs, const char* fs) {
  const ErrorOr<GLuint> vertex = Compile(GL_VERTEX_SHADER, vs);
  if (!vertex) return vertex.error();
  const GLuint v = *vertex;
  const ErrorOr<GLuint> fragment = Compile(GL_FRAGMENT_SHADER, fs);
  if (!fragment) {
    glDeleteShader(v);
    return fragment.error();
  }
  const GLuint f = *fragment;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only flagged here; GL frees them once the program is deleted, on the
  // failure path below too.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    return Error(std::string("program: ") + log);
  }
  return unsigned{p};
}

}  // namespace arbook::gles
