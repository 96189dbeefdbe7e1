#pragma once
// An OpenGL ES 3 context on EGL without a surface: Mesa's surfaceless platform, drawing into
// framebuffer objects only. Creating it never throws; a context that could not start says why.
// ARBOOK_NO_GL set (not "0") refuses every context, as on a machine without GL.
#include <memory>
#include <string>

#include "platform/engine/error_or.h"

namespace arbook::gles {

class EglContext {
 public:
  // A context made current on the calling thread (never null), or why none can start.
  static ErrorOr<std::unique_ptr<EglContext>> Create();
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // Makes this context current on the calling thread; false if EGL refuses.
  bool MakeCurrent();
  // Whether this context is the calling thread's current one.
  bool IsCurrent() const;
  const std::string& rendererName() const { return renderer_; }

 private:
  EglContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  std::string renderer_;
};

}  // namespace arbook::gles
