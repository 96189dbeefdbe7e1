// Each tour screen drawn by the GL screen pipeline offscreen at 540 x 960 and 1080 x 1920 on
// Mesa's software rasteriser, beside (a) a bare GL program in the same run drawing the same
// number of textured quads of the same sizes with the same per-frame uploads (the page
// video's picture, the camera picture) and the figures' triangles, and (b) the CPU path the
// window took before (the 3D scene read back, the UI rasterised over it at 1080 x 1920, which
// the window then shrank). The app runs in-process under the driver on the tour's script,
// against arbook-server on a free port; `bench-screen NAME` measures the screen it is on. Where
// an X server can start (the bench starts its own Xvfb), four screens are also measured in a
// real 540 x 960 window beside a bare SDL + GL window. On request: ARBOOK_BENCH_QUADS lists each
// screen's quads, ARBOOK_BENCH_SPLIT times a frame of nothing but its clear and read-back,
// ARBOOK_BENCH_WINDOW_SHOTS=DIR saves what the window shows of each screen there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/ratio.h"
#include "driver.h"
#include "hosts/common/host_platform.h"
#include "hosts/common/screen_picture.h"
#include "platform/backends/gles/gles_glyph_atlas.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_layout.h"
#include "scenes/app_main.h"
#include "script_parser.h"
#include "script_runner.h"
#include "stage/bare_gl_draw.h"
#include "window/bare_quad_draw.h"
#include "window/xvfb_server.h"

#ifdef ARBOOK_BENCH_HAS_WINDOW
#include <GLES3/gl3.h>
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>

#include "desktop_window.h"
#endif

using namespace arbook;

namespace {

constexpr int kScreenW = 1080, kScreenH = 1920;
constexpr int kReps = 12;
bool allMet = true;
bool inWindow = false;  // an X server runs for the in-window part

std::shared_ptr<CameraPicture> CameraShot(int shift) {
  auto p = std::make_shared<CameraPicture>();
  p->width = 640;
  p->height = 480;
  p->rgb.resize(static_cast<size_t>(p->width) * p->height * 3);
  for (size_t i = 0; i < p->rgb.size(); ++i) p->rgb[i] = static_cast<std::uint8_t>(i * 3 + shift);
  return p;
}

// The figures as posed now, in world space, three corners a triangle.
std::vector<Vector3> PosedTriangles(Engine& engine) {
  std::vector<Vector3> triangles;
  for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
    if (!r->visible()) continue;
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r);
    for (const MeshPrimitive& p : r->mesh()->primitives) {
      std::vector<Vector3> world;
      if (skinned && r->mesh()->skinned()) {
        world = skinned->BakePositions(p);
      } else {
        const Matrix4x4 m = r->ModelMatrix();
        for (const Vector3& v : p.positions) world.push_back(m.MultiplyPoint(v));
      }
      for (std::uint32_t i : p.indices)
        if (i < world.size()) triangles.push_back(world[i]);
    }
  }
  return triangles;
}

// The screen's quads as the bare program draws them, at `scale` of the screen's pixels.
void BareScene(const std::vector<UiQuad>& quads, const std::map<const Texture2D*, bool>& moving, bool camera,
               float scale, int width, int height, std::vector<bench::BareQuad>& out,
               std::vector<bench::BareTexture>& textures) {
  std::map<const Texture2D*, int> index;
  constexpr int white = 0, glyphs = 1;
  // Solid quads sample one white texel; glyphs one atlas of the pipeline's size.
  textures = {{1, 1}, {gles::GlyphAtlas::kSide, gles::GlyphAtlas::kSide}};
  if (camera) {
    textures.push_back({640, 480, true, true});
    // Scaled to cover the frame, like the pipeline's backdrop.
    const float s = std::max(width / 640.0f, height / 480.0f);
    const float ox = (width - 640 * s) / 2, oy = (height - 480 * s) / 2;
    out.push_back({ox, oy, ox + 640 * s, oy + 480 * s, 2});
  }
  for (const UiQuad& q : quads) {
    if (!(q.local.width > 0) || !(q.local.height > 0) || q.clip.empty()) continue;
    const Vector2 a = q.toScreen.Apply({q.local.xMin(), q.local.yMin()});
    const Vector2 b = q.toScreen.Apply({q.local.xMax(), q.local.yMax()});
    int t = white;
    if (q.fill == UiQuad::Fill::Glyph) t = glyphs;
    if (q.fill == UiQuad::Fill::Texture) {
      auto it = index.find(q.texture.get());
      if (it == index.end()) {
        auto m = moving.find(q.texture.get());
        textures.push_back({q.texture->width(), q.texture->height(), false, m != moving.end() && m->second});
        it = index.emplace(q.texture.get(), static_cast<int>(textures.size()) - 1).first;
      }
      t = it->second;
    }
    out.push_back({std::min(a.x, b.x) * scale, std::min(a.y, b.y) * scale, std::max(a.x, b.x) * scale,
                   std::max(a.y, b.y) * scale, t});
  }
}

#ifdef ARBOOK_BENCH_HAS_WINDOW
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Rate {
  double fps = 0, cores = 0;  // frames a second; CPU seconds a second
};

// Frames for `seconds` of wall time after a few to warm up.
template <class F>
Rate Measure(double seconds, F&& frame) {
  for (int i = 0; i < 5; ++i) frame();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double cpu = CpuSeconds();
  long frames = 0;
  double elapsed = 0;
  do {
    frame();
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return {frames / elapsed, (CpuSeconds() - cpu) / elapsed};
}

// The app's frame in a real 540 x 960 window (an engine step, the GL pipeline drawing into the
// window, the swap) beside a bare SDL + GL program presenting the same quads, uploads and
// (posed once) triangles in a window of the same size, one after the other.
void BenchInWindow(headless::ScriptRunner& r, const std::string& name, const std::vector<UiQuad>& quads,
                   const std::map<const Texture2D*, bool>& moving, bool camera, const std::vector<Vector3>& triangles,
                   const std::function<void()>& newCamera) {
  constexpr int kW = 540, kH = 960;
  Rate ours, bare;
  desktop::DesktopWindow window;
  desktop::WindowConfig config;
  config.width = kW;
  config.height = kH;
  config.vsync = false;
  std::string error;
  if (!window.Open(config, error) || !window.drawsOnGl()) {
    std::printf("%s: no GL window here (%s); the in-window part is left out\n", name.c_str(), error.c_str());
    return;
  }
  std::vector<bench::BareQuad> bareQuads;
  std::vector<bench::BareTexture> bareTextures;
  BareScene(quads, moving, camera, static_cast<float>(kW) / kScreenW, kW, kH, bareQuads, bareTextures);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, triangles.empty() ? 0 : 24);
  bench::BareQuadScene scene;
  if (!triangles.empty()) {
    std::vector<float> corners;
    for (const Vector3& v : triangles) corners.insert(corners.end(), {v.x, v.y, v.z});
    Camera* cam = Camera::main();
    const Matrix4x4 viewProj = cam->ProjectionMatrixFor(kW, kH) * cam->worldToCameraMatrix();
    scene.SetTriangles(std::move(corners), viewProj.m);
  }
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
  SDL_GLContext context = w ? SDL_GL_CreateContext(w) : nullptr;
  if (context && SDL_GL_MakeCurrent(w, context) == 0 &&
      scene.Start(std::move(bareQuads), std::move(bareTextures), kW, kH)) {
    SDL_GL_SetSwapInterval(0);
    auto oursFrame = [&] {
      if (camera) newCamera();
      r.Frame();
      if (!window.DrawScreen(r.engine())) std::abort();
      window.Present({});
    };
    auto bareFrame = [&] {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_GL_MakeCurrent(w, context);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      scene.Draw();
      SDL_GL_SwapWindow(w);
    };
    if (const char* dir = std::getenv("ARBOOK_BENCH_WINDOW_SHOTS"); dir && *dir) {
      // What the window shows, to look at.
      r.Frame();
      window.DrawScreen(r.engine());
      Picture shown;
      window.Present({}, &shown);
      const std::vector<std::uint8_t> png = EncodePng(shown.width, shown.height, shown.pixels);
      if (FILE* f = std::fopen((std::string(dir) + "/" + name + ".png").c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
      }
    }
    if (std::getenv("ARBOOK_BENCH_SPLIT")) {
      const Rate step = Measure(0.5, [&] {
        if (camera) newCamera();
        r.Frame();
      });
      std::printf("%s: the app's frame without drawing runs at %.1f a second\n", name.c_str(), step.fps);
    }
    // In turns, so that both see the same load of the machine.
    constexpr int kTurns = 4;
    for (int turn = 0; turn < kTurns; ++turn) {
      const Rate a = Measure(0.5, oursFrame), b = Measure(0.5, bareFrame);
      ours.fps += a.fps / kTurns;
      ours.cores += a.cores / kTurns;
      bare.fps += b.fps / kTurns;
      bare.cores += b.cores / kTurns;
    }
    SDL_GL_MakeCurrent(w, context);
    scene.Release();
  }
  if (context) SDL_GL_DeleteContext(context);
  if (w) SDL_DestroyWindow(w);
  if (bare.fps <= 0) {
    std::printf("%s: the bare SDL + GL window did not start\n", name.c_str());
    return;
  }
  std::printf("%-40s ours %.1f frames a second (%.2f cores)   bare SDL + GL %.1f frames a second (%.2f cores)\n",
              (name + " in a 540x960 window").c_str(), ours.fps, ours.cores, bare.fps, bare.cores);
  allMet &= bench::Ratio("window_fps_vs_bare_" + name, ours.fps / bare.fps, ">=", 0.9);
}
#endif

headless::CommandResult BenchScreen(headless::ScriptRunner& r, const std::string& name) {
  Engine& engine = r.engine();
  // Which textures a frame changes (the page video's picture): those are uploaded every frame.
  std::map<const Texture2D*, std::uint64_t> before;
  for (const UiQuad& q : CollectUiQuads(engine, kScreenW, kScreenH))
    if (q.texture) before[q.texture.get()] = q.texture->revision();
  r.Frames(6);
  UiLayout::LayoutScenes(engine);
  const std::vector<UiQuad> quads = CollectUiQuads(engine, kScreenW, kScreenH);
  std::map<const Texture2D*, bool> moving;
  std::vector<TexturePtr> movingTextures;
  for (const UiQuad& q : quads)
    if (q.texture && before.count(q.texture.get()) && before[q.texture.get()] != q.texture->revision() &&
        !moving[q.texture.get()]) {
      moving[q.texture.get()] = true;
      movingTextures.push_back(q.texture);
    }
  const bool camera = ShownCameraPicture(engine) != nullptr;
  const std::vector<Vector3> triangles = Camera::main() ? PosedTriangles(engine) : std::vector<Vector3>{};
  int shift = 0;
  // A new video picture and a new camera picture before every frame, outside the timing.
  auto newPictures = [&] {
    for (const TexturePtr& t : movingTextures) t->Apply();
    if (camera) SimServices().camera.SetPicture(CameraShot(++shift));
  };

  if (std::getenv("ARBOOK_BENCH_QUADS")) {
    for (const UiQuad& q : quads) {
      const Vector2 a = q.toScreen.Apply({q.local.xMin(), q.local.yMin()});
      const Vector2 b = q.toScreen.Apply({q.local.xMax(), q.local.yMax()});
      long clear = 0, n = 0;
      if (q.texture)
        for (Color32 c : q.texture->GetPixels32()) clear += c.a == 0, ++n;
      std::printf("  quad %d (%.0f,%.0f)-(%.0f,%.0f) tint a %.2f texture %dx%d clear %.0f%%\n", static_cast<int>(q.fill), a.x,
                  a.y, b.x, b.y, q.tint.a, q.texture ? q.texture->width() : 0, q.texture ? q.texture->height() : 0,
                  n ? 100.0 * clear / n : 0.0);
    }
  }
  if (std::getenv("ARBOOK_BENCH_SPLIT")) {
    // Where the time goes: a frame of nothing but its clear and read-back, and the CPU draw.
    for (const int side : {540, 1080}) {
      bench::BareQuadDraw empty({}, {}, side, side * kScreenH / kScreenW);
      const double t = bench::MedianSeconds(kReps, [&] { empty.Draw(); });
      std::printf("clear and read-back alone at %d wide: %.3f ms\n", side, t * 1e3);
    }
  }
  std::printf("%s: %zu quads, %zu moving textures%s, %zu triangles\n", name.c_str(), quads.size(),
              movingTextures.size(), camera ? ", a camera picture" : "", triangles.size() / 3);
  double cpu = 0;
  for (const int side : {540, 1080}) {
    const int w = side, h = side * kScreenH / kScreenW;
    const float scale = static_cast<float>(w) / kScreenW;
    std::vector<bench::BareQuad> bareQuads;
    std::vector<bench::BareTexture> bareTextures;
    BareScene(quads, moving, camera, scale, w, h, bareQuads, bareTextures);
    bench::BareQuadDraw bare(std::move(bareQuads), std::move(bareTextures), w, h);
    std::unique_ptr<bench::BareGlDraw> figures;
    if (!triangles.empty()) {
      Camera* cam = Camera::main();
      figures = std::make_unique<bench::BareGlDraw>(triangles, cam->ProjectionMatrixFor(w, h) * cam->worldToCameraMatrix(), w, h);
    }
    std::vector<bench::Timed> ops = {
        {newPictures, [&] { if (RenderScreenOnGl(engine, w, h).empty()) std::abort(); }},
        {[] {}, [&] {
           if (!bare.Draw()) std::abort();
           if (figures) figures->Draw();
         }}};
    // The CPU path drew the full screen whatever the window's size.
    if (side == 1080) ops.push_back({newPictures, [&] { (void)RenderScreenOnCpu(engine, kScreenW, kScreenH); }});
    const std::vector<double> t = bench::MedianSecondsInTurns(kReps, ops);
    if (side == 1080) cpu = t[2];
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    bench::PrintPair(name + " " + size + " GL pipeline", t[0] * 1e3, "bare GL", t[1] * 1e3, "ms");
    allMet &= bench::Ratio("window_gl_vs_bare_" + name + "_" + size, t[0] / t[1], "<=", 1.5);
    if (side == 540) {
      // Measured again beside the 1080 x 1920 CPU frame below.
      const std::vector<double> c = bench::MedianSecondsInTurns(
          kReps / 2, {{newPictures, [&] { (void)RenderScreenOnGl(engine, w, h); }},
                      {newPictures, [&] { (void)RenderScreenOnCpu(engine, kScreenW, kScreenH); }}});
      bench::PrintPair(name + " " + size + " GL pipeline", c[0] * 1e3, "CPU path (1080x1920)", c[1] * 1e3, "ms");
      allMet &= bench::Ratio("window_gl_vs_cpu_" + name + "_" + size, c[1] / c[0], ">=", 5);
    } else {
      bench::PrintPair(name + " " + size + " GL pipeline", t[0] * 1e3, "CPU path", cpu * 1e3, "ms");
      allMet &= bench::Ratio("window_gl_vs_cpu_" + name + "_" + size, cpu / t[0], ">=", 5);
    }
  }
#ifdef ARBOOK_BENCH_HAS_WINDOW
  if (inWindow && (name == "main-menu-english" || name == "colouring" || name == "page-playing" || name == "cover-stage"))
    BenchInWindow(r, name, quads, moving, camera, triangles, [&] { SimServices().camera.SetPicture(CameraShot(++shift)); });
#endif
  return headless::CommandResult::Ok();
}

}  // namespace

int main() {
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  std::printf("Mesa's software rasteriser, LP_NUM_THREADS=%s LIBGL_ALWAYS_SOFTWARE=%s\n", std::getenv("LP_NUM_THREADS"),
              std::getenv("LIBGL_ALWAYS_SOFTWARE"));
  const auto dataDir = std::filesystem::temp_directory_path() / ("arbook-bench-window-" + std::to_string(getpid()));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  int status = 0;
  bench::XvfbServer xvfb;
  if (!xvfb.display().empty()) {
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    inWindow = true;
  } else {
    std::printf("Xvfb cannot start: the in-window part is left out\n");
  }
  {
    bench::ServerChild server(ARBOOK_SERVER_BIN, ARBOOK_DEMO_DIR);
    std::vector<std::string> args{"bench_window", "--content-url", server.address(), "--account-url", server.address(),
                                  "--data", (dataDir / "data").string(), ARBOOK_BENCH_SCRIPT};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    InstallHostBackends();
    InstallVideoDecoding(true);
    headless::DriverExtension bench;
    bench.addSyntax = [](headless::ScriptParser& p) {
      p.AddSyntax("bench-screen", [](headless::LineReader& r, headless::Command& c) {
        std::string word;
        if (!r.ReadWord("screen name", word)) return false;
        c.words = {word};
        return r.ExpectEnd();
      });
      p.AddSyntax("bench-camera", [](headless::LineReader& r, headless::Command&) { return r.ExpectEnd(); });
    };
    bench.addCommands = [](headless::ScriptRunner& runner) {
      // The sim camera shows a picture from now on (the cover stage is seen over it).
      runner.AddCommand("bench-camera", [](headless::ScriptRunner&, const headless::Command&) {
        SimServices().camera.SetPicture(CameraShot(0));
        return headless::CommandResult::Ok();
      });
      runner.AddCommand("bench-screen", [](headless::ScriptRunner& r, const headless::Command& c) {
        return BenchScreen(r, c.words.at(0));
      });
    };
    status = headless::DriverMain(static_cast<int>(argv.size()), argv.data(), {RegisterApp, StartApp, {bench}});
  }
  std::filesystem::remove_all(dataDir);
  if (status != 0) {
    std::printf("the tour did not run through (driver exit %d)\n", status);
    return 1;
  }
  // A missed goal is a "missed NAME" line, as in the other benches; the run itself succeeded.
  std::puts(allMet ? "every goal met" : "some goals missed");
  return 0;
}
