#pragma once
// Compiling and linking a GLSL ES program on the calling thread's current context; a program
// that does not build is 0 with the compiler's or linker's words in `error`.
#include <string>

namespace arbook::gles {

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace arbook::gles
