// Saved drawings, thumbnails and export of the colouring screen: drawSave/ holds a drawing
// and its thumbnail for every picture that holds colour; an export is the drawing framed,
// written under the data directory for the share sheet or the gallery, and removed when the
// screen goes.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "coloring/coloring_controller.h"
#include "coloring/drawing_files.h"
#include "coloring/image_helpers.h"
#include "core/data.h"
#include "platform/engine/atomic_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/service.h"
#include "platform/media/picture_codec.h"
#include "platform/services/application.h"
#include "platform/services/localization.h"
#include "platform/services/photo_gallery.h"
#include "platform/services/share_sheet.h"
#include "shell/canvas_manager.h"

namespace arbook {

namespace {

constexpr const char* kAlbum = "AR BRAMKIN";

// The trailing slash matters: the path helpers append the file name directly.
std::string DrawSaveDir() { return Application::persistentDataPath() + "/drawSave/"; }

// Copies the pixels, so the resizing that follows works on its own data and leaves the live
// texture untouched.
Picture PictureOf(const Texture2D& tex) {
  Picture pic;
  pic.width = tex.width();
  pic.height = tex.height();
  std::span<const Color32> px = tex.GetPixels32();
  pic.pixels.assign(px.begin(), px.end());
  return pic;
}

// localtime_r fills the caller's struct, not the C library's shared buffer.
std::tm LocalNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

// Neither path helper checks the name, so code that writes through them must pass it through
// IsSafePictureName first, as SaveImg and SaveThumb do.
std::string ColoringController::DrawingPath(const std::string& name) { return DrawSaveDir() + name + ".png"; }
std::string ColoringController::ThumbPath(const std::string& name) { return DrawSaveDir() + "thumb_" + name + ".png"; }

// Reads the texture imgBase shows and does not call getTexture, so fills still waiting in the
// container's dirty area are not included.
void ColoringController::SaveImg() {
  // A name that could leave drawSave/ is coloured but never kept.
  if (!drawing_files::IsSafePictureName(texName)) return;
  MakeDirectories(DrawSaveDir());
  TexturePtr shown = imgBase ? imgBase->texture() : nullptr;
  if (!shown) return;
  // A drawing that could not be read is the user's work all the same: opening and leaving
  // the picture never removes or replaces it; colouring it does.
  if (keepUnreadDrawing_) return;
  // The thumbnail is made from the picture's current texture, which is the one shown.
  const int w = static_cast<int>(std::lround(thumbSize.x)), h = static_cast<int>(std::lround(thumbSize.y));
  drawing_files::SaveDrawing(DrawingPath(texName), ThumbPath(texName), shown->width(), shown->height(),
                             shown->GetPixels32(), w, h);
}

// The argument is ignored. The thumbnail comes from the container, whose getTexture first uploads
// any pending fill, and the full-size drawing file is not touched.
void ColoringController::SaveThumb(const TexturePtr& tex) {
  (void)tex;
  if (!texCont || !drawing_files::IsSafePictureName(texName)) return;
  TexturePtr current = texCont->getTexture();
  if (!current) return;
  const int w = static_cast<int>(std::lround(thumbSize.x)), h = static_cast<int>(std::lround(thumbSize.y));
  Picture thumb = ResizeBilinear(PictureOf(*current), w, h);
  // An empty resize result writes nothing, so an earlier thumbnail stays in place.
  if (thumb.empty()) return;
  drawing_files::WritePng(ThumbPath(texName), thumb.width, thumb.height, thumb.pixels);
}

// Scales the drawing to saveSize, centres it on a canvas of the frame's size, blends that with the
// frame and writes a PNG. Only then does the flash start; its two callbacks deliver the file and
// do the bookkeeping.
void ColoringController::SaveImage(bool isShare) {
  if (!texCont || !screenCell || !screenCell->sprite() || !screenCell->sprite()->texture) return;
  TexturePtr current = texCont->getTexture();
  const Texture2D& frame = *screenCell->sprite()->texture;
  const int SW = saveSize[0], SH = saveSize[1];
  Picture scaled = ResizeBilinear(PictureOf(*current), SW, SH);
  if (scaled.empty()) return;

  const int FW = frame.width(), FH = frame.height();
  // Margins that centre the drawing. A 1200 wide frame and a 1000 wide drawing give ox = 100; an
  // 800 wide frame gives ox = -100, and the clamped loop then copies drawing columns 100 to 899, a
  // centred crop.
  const int ox = (FW - SW) / 2, oy = (FH - SH) / 2;
  TexturePtr canvas = Texture2D::Create(FW, FH, TextureFormat::RGBA32);
  if (!canvas) return;
  // Starts fully transparent, so whatever the drawing does not cover adds no colour of its own to
  // the blend.
  std::vector<Color32> px(static_cast<size_t>(FW) * FH, Color32{0, 0, 0, 0});
  for (int r = std::max(0, oy); r < std::min(FH, oy + SH); ++r)
    for (int c = std::max(0, ox); c < std::min(FW, ox + SW); ++c)
      px[static_cast<size_t>(r) * FW + c] = scaled.pixels[static_cast<size_t>(r - oy) * SW + (c - ox)];
  canvas->SetPixels32(px);
  canvas->Apply();

  ImageHelpers::Blended blended = ImageHelpers::AlphaBlend(*canvas, frame);
  if (!blended.picture) return;
  const std::string name = drawing_files::ExportFileName(localTime ? localTime() : LocalNow(), texName);
  // The export lands in the data directory itself; a picture name that could leave it is
  // never exported.
  if (!drawing_files::IsSafePictureName(texName)) return;
  const std::string path = Application::persistentDataPath() + "/" + name;
  const Texture2D& out = *blended.picture;
  if (!drawing_files::WritePng(path, out.width(), out.height(), out.GetPixels32())) return;
  // Listed only once the file exists. From here until done runs, OnDestroy finds it in this list.
  exportsInFlight_.push_back(path);

  // The callbacks run frames later, so they hold a Ref and test it instead of using this, and they
  // copy path and name because these locals are gone by then.
  Ref<ColoringController> self(this);
  auto mid = [self, isShare, path, name] {
    if (isShare) {
      // A device without a share sheet says so rather than leave the tap unanswered.
      if (!Service<ShareSheet>::Current().ShareFile(path, kAlbum, ""))
        CanvasManager::StartPop(LocalizationManager::Current().Translate("UI_CannotShare"));
    } else {
      std::string bytes;
      if (ReadWholeFile(path, bytes))
        Service<PhotoGallery>::Current().SaveImage(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), kAlbum, name);
    }
    if (ColoringController* c = self.get())
      if (Object* o = c->optionCell.get()) o->SetActive(false);
  };
  auto done = [self, isShare, path] {
    ColoringController* c = self.get();
    if (!c) return;
    if (!isShare) c->popObj = CanvasManager::StartPop(LocalizationManager::Current().Translate("UI_color_Saved"));
    // The file is not deleted here but stays until the screen goes. It joins deleteList before
    // leaving exportsInFlight_, so one of the lists always holds it.
    c->deleteList.push_back(path);
    auto& flying = c->exportsInFlight_;
    // Erases a single match, so an equal path from another running export keeps its own entry.
    if (auto it = std::find(flying.begin(), flying.end(), path); it != flying.end()) flying.erase(it);
  };
  StartRoutine(CameraFlash(mid, done));
}

// The callbacks are taken by value because the coroutine frame must own them across its
// suspensions. With the default times, mid runs after about 0.5 s and done after about 1.5 s.
Routine ColoringController::CameraFlash(std::function<void()> mid, std::function<void()> done) {
  const Color white{1, 1, 1, 1}, clear{1, 1, 1, 0};
  auto lerp = [](const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  };
  if (Object* o = fadeCell.get()) o->SetActive(true);
  if (Image* i = fadeBack.get()) {
    i->SetColor(white);
    i->object()->transform().SetLocalScale({1, 1, 1});
  }
  if (Image* i = fadeFlash.get()) i->SetColor(white);
  if (RawImage* i = fadeImage.get()) {
    i->SetColor(white);
    i->SetTexture(imgBase ? imgBase->texture() : nullptr);
    if (RectTransform* rt = RectTransformOf(i); rt && texCont) {
      const float W = static_cast<float>(texCont->getWidth()), H = static_cast<float>(texCont->getHeight());
      rt->SetSizeDelta({W, H});
      rt->SetAnchoredPosition({0, 0});
      // Fits the picture to the canvas width: a 1000 wide picture on a 1080 wide canvas is scaled
      // by 1.08.
      const float s = CanvasWidth() / W;
      i->object()->transform().SetLocalScale({s, s, s});
    }
  }

  float t = 0;
  // The last step may overshoot: 0.2 s frames against 0.5 s give ratios 0.4, 0.8 and 1.2, and lerp
  // clamps the last to 1. A flashTime of zero skips the loop and its division, and the line after
  // it still sets the end colour.
  while (t < flashTime) {
    t += Time::deltaTime();
    if (Image* i = fadeFlash.get()) i->SetColor(lerp(white, clear, t / flashTime));
    co_await NextFrame();
  }
  if (Image* i = fadeFlash.get()) i->SetColor(clear);
  if (mid) mid();

  float u = 0;
  while (u < waitTime) {
    u += Time::deltaTime();
    co_await NextFrame();
  }

  t = 0;
  while (t < flashTime) {
    t += Time::deltaTime();
    const float f = std::clamp(t / flashTime, 0.0f, 1.0f);
    if (Image* i = fadeBack.get()) {
      i->SetColor(lerp(white, clear, f));
      // Shrinks the backdrop from full size to 0.9 as it fades; halfway through, the scale is
      // 0.95.
      const float s = 1 + (0.9f - 1) * f;
      i->object()->transform().SetLocalScale({s, s, 1});
    }
    if (RawImage* i = fadeImage.get()) i->SetColor(lerp(white, clear, f));
    co_await NextFrame();
  }
  if (Image* i = fadeBack.get()) i->SetColor(clear);
  if (RawImage* i = fadeImage.get()) i->SetColor(clear);
  if (Object* o = fadeCell.get()) o->SetActive(false);
  if (done) done();
}

void ColoringController::OnDestroy() {
  // Exports whose done callback has not run are still only in exportsInFlight_, so they are merged
  // in before deleting.
  deleteList.insert(deleteList.end(), exportsInFlight_.begin(), exportsInFlight_.end());
  exportsInFlight_.clear();
  for (const std::string& path : deleteList) {
    // The error_code overloads do not throw on a file system error, so one failed removal does not
    // keep the remaining files from being tried.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
  }
  deleteList.clear();
}

}  // namespace arbook
