#pragma once
// An OpenGL ES 3 context on EGL without a surface: Mesa's surfaceless platform, drawing into
// framebuffer objects only. Creating it never throws; a context that could not start says why.
#include <memory>
#include <string>

namespace arbook::gles {

class EglContext {
 public:
  // The process's context, made current, or null with the reason in `error`. It is made once
  // and kept for the process's life: Mesa's software rasteriser leaves compiled code behind
  // each context it ends, so contexts are not made and ended per renderer.
  static EglContext* Shared(std::string& error);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  // Makes this context current on the calling thread; false if EGL refuses.
  bool MakeCurrent();
  const std::string& rendererName() const { return renderer_; }

 private:
  EglContext() = default;
  static std::unique_ptr<EglContext> Create(std::string& error);
  void* display_ = nullptr;
  void* context_ = nullptr;
  std::string renderer_;
};

}  // namespace arbook::gles
