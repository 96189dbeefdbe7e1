#pragma once
// Compiling and linking a GLSL ES program on the calling thread's current context; a program
// that does not build is an error with the compiler's or linker's words.
#include "platform/engine/error_or.h"

namespace arbook::gles {

// The program's name (never 0), or why it does not build.
ErrorOr<unsigned> LinkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace arbook::gles
