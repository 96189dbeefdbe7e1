#pragma once
// One paintable picture: a CPU-side buffer of 8-bit RGBA pixels and the display texture that
// shows it. Fills change only the buffer; getTexture() brings the texture up to date.
//
// Sections: creation and conversion to black and white; the paint bucket with its history;
// the dirty rectangle and the upload.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "coloring/picture_source.h"
#include "coloring/rgba32.h"
#include "coloring/stroke.h"
#include "coloring/texture_region.h"
#include "platform/media/texture.h"

namespace arbook {

class DrawableTextureContainer {
 public:
  static constexpr Rgba32 BLACK{0, 0, 0, 255};
  static constexpr Rgba32 WHITE{255, 255, 255, 255};
  static constexpr std::int32_t COLORING_FAILSAFE_LIMIT = 256000;
  static constexpr std::int32_t HISTORY_CAPACITY = 10;

  static constexpr const char* kNoTextureFormatMessage =
      "Unable to find a supported TextureFormat on current platform. "
      "DrawableTextureContainer.TextureFormatUsed()";

  // Asks the device whether it can make textures of a format; tests pass their own.
  using FormatSupport = bool (*)(TextureFormat);

  // Creation never throws: it gives either a container or the reason there is none.
  struct Created {
    std::unique_ptr<DrawableTextureContainer> container;
    std::string error;
  };

  // Keeps the picture as it is, or reduces it to black outlines on white: adaptively when
  // doBradleyTreshold, else by the fixed brightness ratio 0.5.
  static Created Create(const PictureSource& source, bool convertToPureBW, bool doBradleyTreshold,
                        FormatSupport supports = &Texture2D::SupportsFormat);
  // Always reduces the picture to black and white by the brightness ratio `percent`.
  static Created Create(const PictureSource& source, float percent,
                        FormatSupport supports = &Texture2D::SupportsFormat);

  // The first supported of 32-bit ARGB, 16-bit RGBA, 32-bit RGBA and float RGBA.
  static std::optional<TextureFormat> TextureFormatUsed(FormatSupport supports = &Texture2D::SupportsFormat);

  DrawableTextureContainer(const DrawableTextureContainer&) = delete;
  DrawableTextureContainer& operator=(const DrawableTextureContainer&) = delete;

  // Every pixel becomes BLACK, or WHITE when (r + g + b) / 765 > ratio; then the whole buffer
  // is uploaded.
  void ConvertToPureBW(float ratio);
  // The same for one pixel, without an upload. A point outside the picture is ignored.
  void ConvertPixelToPureBW(int x, int y, float ratio);
  // WHITE where the grey value exceeds 0.85 times the mean of its 41 x 41 neighbourhood (cut at
  // the borders), else BLACK; then the whole buffer is uploaded.
  void BradleyLocalTreshold();
  // Grey of pixels[width * y + x]; 0 when that index lies outside the buffer.
  float getGrayFloat(int x, int y) const;

  // Floods the area around (x, y) that has the seed's colour, never starting on BLACK. Not
  // recorded. False when the fill cannot start.
  bool PaintBucketTool(int x, int y, Rgba32 color);
  // Records the fill (dropping whatever could have been redone) and then makes it.
  bool PaintBucketToolWithHistory(int x, int y, Rgba32 color);
  // Take back or repeat one recorded fill; `unable` is called when there is none.
  void Undo(const std::function<void()>& unable);
  void Redo(const std::function<void()>& unable);

  void addDirtyZone(int x, int y, int w, int h);
  void MarkFullAsDirty();
  // Uploads what changed since the last call, then gives the texture.
  TexturePtr getTexture();
  // The pixels inside the dirty rectangle, row by row; parts of the rectangle outside the
  // picture come out transparent black.
  std::vector<Rgba32> getDirtyAreaAsColorArray() const;
  // The colour of pixel (x, y); transparent black outside the picture.
  Rgba32 GetPrevColor(int x, int y) const;

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  std::span<Rgba32> getPixels() { return pixels; }
  std::span<const Rgba32> getPixels() const { return pixels; }
  TextureRegion getDirtyArea() const { return dirtyArea; }
  // Entry y is y * width: the start of row y in the buffer.
  std::span<const std::int32_t> getOffsetTable() const { return offsetTable; }
  bool getIsDirty() const { return isDirty; }
  const std::vector<Stroke>& getHistory() const { return history; }
  int getCurrentIndexForHistory() const { return currentIndexForHistory; }

 private:
  DrawableTextureContainer() = default;
  static Created Build(const PictureSource& source, FormatSupport supports);
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void UploadAll();
  // Uploads rows first .. end - 1 without committing.
  void UploadRows(int first, int end);

  std::vector<Stroke> history;
  std::int32_t currentIndexForHistory = -1;
  std::vector<Rgba32> pixels;
  std::vector<std::int32_t> offsetTable;
  TexturePtr texture;
  std::int32_t width = -1, height = -1;
  bool isDirty = false;
  TextureRegion dirtyArea;
};

}  // namespace arbook
