#pragma once
// A font asset: its name, the file it was loaded from, and text measurement in pixels at an
// integer font size (the em height in pixels), taken from the real font file through a
// FontFace that a backend provides. Measurements are cached per size, so a layout pass may ask
// for the same characters again and again.
//
// A font whose file cannot be opened (or that is loaded before any backend is installed)
// still measures, with fixed proportions, so a text never fails to lay out.
//
// Fonts are used on the engine's main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/error_or.h"
#include "platform/engine/service.h"

namespace arbook {

struct FaceMetrics {
  float ascent = 0;      // above the baseline
  float descent = 0;     // below the baseline, as a positive distance
  float lineHeight = 0;  // baseline to baseline for single spacing
};

// A character's coverage picture for drawing: 0 (none) to 255 (full), top row first. The
// bitmap's left edge lies `left` pixels right of the pen and its top row `top` pixels above
// the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> coverage;  // width * height
};

// One opened font file, as a backend provides it.
class FontFace {
 public:
  virtual ~FontFace() = default;
  virtual FaceMetrics Metrics(int size) = 0;
  // A character the font lacks measures as the font's missing-glyph (.notdef) advance.
  virtual float Advance(char32_t codepoint, int size) = 0;
  virtual bool HasGlyph(char32_t codepoint) = 0;
  // The character's picture at the size (a blank may give an empty one); false when the face
  // cannot draw, and the font then draws a plain box.
  virtual bool RenderGlyph(char32_t codepoint, int size, GlyphBitmap& out) {
    (void)codepoint;
    (void)size;
    (void)out;
    return false;
  }
};

// The font service Font::Load opens files through (Service<FontFaceLoader>); a host installs
// the FreeType backend in hosts/common.
class FontFaceLoader {
 public:
  static constexpr const char* kServiceName = "fonts";
  virtual ~FontFaceLoader() = default;
  // Opens a font file (never null), or says why not.
  virtual ErrorOr<std::unique_ptr<FontFace>> Open(const std::string& path) const = 0;
};

class Font;
using FontPtr = std::shared_ptr<Font>;

class Font {
 public:
  // Sizes above this are measured as this size; sizes below 1 measure as nothing.
  static constexpr int kMaxSize = 1024;

  // Never null. A file that fails to load gives a font with the fixed fallback measures.
  static FontPtr Load(std::string name, std::string path);
  // A font on a face the caller made (a backend's or a test's); a null face measures with the
  // fixed fallback.
  static FontPtr FromFace(std::string name, std::unique_ptr<FontFace> face, std::string path = {});

  std::string name;

  const std::string& path() const { return path_; }
  bool loaded() const { return face_ != nullptr; }
  // Why the file did not load; empty when it did.
  const std::string& error() const { return error_; }

  float LineHeight(int size) const;
  float Ascent(int size) const;
  float Descent(int size) const;
  float MeasureCharacter(char32_t codepoint, int size) const;
  // The advance width of the text set on one line; line breaks measure as nothing.
  float MeasureWidth(std::string_view utf8, int size) const;
  float MeasureWidth(std::u32string_view text, int size) const;
  bool HasCharacter(char32_t codepoint) const;
  // The character's picture at the size, cached like the measures; a face that cannot draw
  // (or no face) gives an outlined box the size of a capital, blanks give an empty picture.
  // Null for sizes below 1.
  const GlyphBitmap* Glyph(char32_t codepoint, int size) const;

  Font(std::string name, std::string path, std::unique_ptr<FontFace> face, std::string error);

 private:
  struct SizeCache {
    FaceMetrics metrics;
    std::array<float, 128> ascii{};
    std::array<bool, 128> asciiKnown{};
    std::unordered_map<char32_t, float> others;
    std::unordered_map<char32_t, GlyphBitmap> glyphs;
  };
  SizeCache* CacheFor(int size) const;

  std::string path_;
  std::unique_ptr<FontFace> face_;
  std::string error_;
  mutable std::unordered_map<int, SizeCache> cache_;
};

// Whether a character is an East Asian wide character (Hangul, CJK ideographs, kana, CJK
// punctuation, full-width forms): such characters may start or end a line anywhere.
bool IsWideCharacter(char32_t codepoint);

}  // namespace arbook
