/*
 * Starts an OpenGL ES 3 context with no window or surface and reports a failure as an Error with
 * its reason. Create goes from display to config to context to making it current, and each step
 * needs the one before. Only a fully working context is wrapped in an EglContext, whose destructor
 * then undoes the steps in reverse.
 */
#include "platform/backends/gles/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>

namespace arbook::gles {

namespace {

std::string Hex(EGLint code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04x", static_cast<unsigned>(code));
  return buf;
}

}  // namespace

ErrorOr<std::unique_ptr<EglContext>> EglContext::Create() {
  // A way to run as a machine without GL does, to see the CPU fallback at work.
  if (const char* off = std::getenv("ARBOOK_NO_GL"); off && *off && std::string(off) != "0") {
    return Error("OpenGL is turned off (ARBOOK_NO_GL)");
  }
  // An extension entry point has to be looked up at run time; a null result ends in the same error
  // as a missing display.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = getPlatformDisplay
                           ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                           : EGL_NO_DISPLAY;
  if (display == EGL_NO_DISPLAY) {
    return Error("EGL has no surfaceless display");
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    return Error("EGL cannot start (" + Hex(eglGetError()) + ")");
  }
  // From here the display is initialized, so a failure must also terminate it.
  auto fail = [&](std::string why) -> Error {
    eglTerminate(display);
    return Error(std::move(why));
  };
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL has no OpenGL ES");
  const EGLint configAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // With no matching config the context is still tried with a null one, which EGL accepts where it
  // supports contexts without a config.
  if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count < 1) config = nullptr;
  const EGLint contextAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
  if (context == EGL_NO_CONTEXT) return fail("no OpenGL ES 3 context (" + Hex(eglGetError()) + ")");
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    return fail("an OpenGL ES 3 context without a surface cannot be made current (" + Hex(eglGetError()) + ")");
  }
  std::unique_ptr<EglContext> out(new EglContext());
  out->display_ = display;
  out->context_ = context;
  // glGetString needs a current context, so the name is read only after eglMakeCurrent.
  const GLubyte* name = glGetString(GL_RENDERER);
  out->renderer_ = name ? reinterpret_cast<const char*>(name) : "unknown";
  return ErrorOr<std::unique_ptr<EglContext>>(std::move(out));
}

EglContext::~EglContext() {
  if (!display_) return;
  // A context that is still current would only be marked for destruction, so it is released first.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

bool EglContext::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

// With nothing current EGL returns a null context, which a null context_ would otherwise match.
bool EglContext::IsCurrent() const { return context_ && eglGetCurrentContext() == context_; }

}  // namespace arbook::gles
