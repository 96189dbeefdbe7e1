/*
 * Measures characters and supplies glyph pictures at a pixel size, from an opened face or, without
 * one, from fixed proportions of that size. Sized queries share the entry that CacheFor finds or
 * creates, so the face is asked for metrics, an advance or a picture once per size and later calls
 * read the stored result. A face that failed to open is kept as an error text beside a null face,
 * and measuring goes on. The const queries fill this mutable cache without a lock, so they must
 * stay on one thread.
 */
#include "platform/ui/font.h"

#include <algorithm>

#include "platform/ui/text_layout.h"

namespace arbook {

namespace {

// Proportions of the fixed fallback: a plain sans-serif, full-width for wide characters.
constexpr float kFallbackAscent = 0.8f;
constexpr float kFallbackDescent = 0.2f;
constexpr float kFallbackLineHeight = 1.2f;
constexpr float kFallbackNarrow = 0.5f;
constexpr float kFallbackWide = 1.0f;

bool IsLineBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Characters that get an empty picture instead of a box when the face cannot draw them. Control
// characters fall under the first test.
bool IsBlankCharacter(char32_t c) { return c <= U' ' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B); }

// What a font that cannot draw shows for a visible character: the outline of a box as wide as
// most of the advance and as tall as a capital, standing on the baseline.
GlyphBitmap BoxGlyph(float advance, float ascent) {
  // An advance of 16 and an ascent of 32 give a box 11 wide and 24 tall, starting 2 right of the
  // pen, with an outline 2 thick. The lower limit of 1 keeps tiny sizes from producing an empty
  // picture.
  GlyphBitmap box;
  box.width = std::max(1, static_cast<int>(advance * 0.7f));
  box.height = std::max(1, static_cast<int>(ascent * 0.75f));
  box.left = std::max(0, static_cast<int>(advance * 0.15f));
  box.top = box.height;
  box.coverage.assign(static_cast<std::size_t>(box.width) * box.height, 0);
  // The integer division gives 0 for boxes under 12 pixels tall, so the minimum keeps their
  // outline visible.
  int stroke = std::max(1, box.height / 12);
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      bool edge = x < stroke || y < stroke || x >= box.width - stroke || y >= box.height - stroke;
      if (edge) box.coverage[static_cast<std::size_t>(y) * box.width + x] = 255;
    }
  }
  return box;
}

}  // namespace

// Without a face this test decides the advance: a full em for the ranges below, half an em for the
// rest. Both ends of a range belong to it.
bool IsWideCharacter(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) ||    // Hangul Jamo (leading consonants)
         (c >= 0x2E80 && c <= 0x303E) ||    // CJK radicals, symbols and punctuation
         (c >= 0x3041 && c <= 0x33FF) ||    // kana, Bopomofo, Hangul compatibility Jamo, CJK compat
         (c >= 0x3400 && c <= 0x4DBF) ||    // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||    // CJK unified ideographs
         (c >= 0xA960 && c <= 0xA97F) ||    // Hangul Jamo extended A
         (c >= 0xAC00 && c <= 0xD7A3) ||    // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||    // CJK compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||    // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFF60) ||    // full-width forms
         (c >= 0xFFE0 && c <= 0xFFE6) ||    // full-width signs
         (c >= 0x20000 && c <= 0x3FFFD);    // CJK extensions B and later
}

Font::Font(std::string name, std::string path, std::unique_ptr<FontFace> face, std::string error)
    : name(std::move(name)), path_(std::move(path)), face_(std::move(face)), error_(std::move(error)) {}

FontPtr Font::Load(std::string name, std::string path) {
  std::unique_ptr<FontFace> face;
  std::string error;
  const FontFaceLoader* loader = Service<FontFaceLoader>::Get();
  if (!loader) {
    error = "no font backend installed";
  } else {
    ErrorOr<std::unique_ptr<FontFace>> opened = loader->Open(path);
    if (opened)
      face = std::move(opened).value();
    else
      error = opened.error().message();
    // Covers a loader that succeeds with a null face or fails with an empty message, so a font
    // that is not loaded still has a reason to show.
    if (!face && error.empty()) error = "cannot open font file";
  }
  if (face) error.clear();
  return std::make_shared<Font>(std::move(name), std::move(path), std::move(face), std::move(error));
}

FontPtr Font::FromFace(std::string name, std::unique_ptr<FontFace> face, std::string path) {
  std::string error = face ? std::string() : std::string("no font face");
  return std::make_shared<Font>(std::move(name), std::move(path), std::move(face), std::move(error));
}

// Null below size 1, which callers turn into 0 or a null picture. Sizes above kMaxSize share one
// entry: 2000 and 1024 both use the one for 1024.
Font::SizeCache* Font::CacheFor(int size) const {
  if (size < 1) return nullptr;
  size = std::min(size, kMaxSize);
  auto it = cache_.find(size);
  if (it != cache_.end()) return &it->second;
  // References to elements of an unordered_map survive rehashing, so entries handed out earlier
  // stay valid when a new size is added.
  SizeCache& cache = cache_[size];
  if (face_) {
    cache.metrics = face_->Metrics(size);
  } else {
    float s = static_cast<float>(size);
    // Size 20 gives an ascent of 16, a descent of 4 and a line height of 24.
    cache.metrics = {kFallbackAscent * s, kFallbackDescent * s, kFallbackLineHeight * s};
  }
  return &cache;
}

float Font::LineHeight(int size) const {
  SizeCache* cache = CacheFor(size);
  return cache ? cache->metrics.lineHeight : 0.0f;
}

float Font::Ascent(int size) const {
  SizeCache* cache = CacheFor(size);
  return cache ? cache->metrics.ascent : 0.0f;
}

float Font::Descent(int size) const {
  SizeCache* cache = CacheFor(size);
  return cache ? cache->metrics.descent : 0.0f;
}

float Font::MeasureCharacter(char32_t c, int size) const {
  if (IsLineBreak(c)) return 0.0f;
  SizeCache* cache = CacheFor(size);
  if (!cache) return 0.0f;
  // Must match the limit in CacheFor. Otherwise the shared entry would hold an advance that
  // depends on which oversized request came first.
  int effective = std::min(size, kMaxSize);
  auto measure = [&]() {
    if (face_) return face_->Advance(c, effective);
    return (IsWideCharacter(c) ? kFallbackWide : kFallbackNarrow) * static_cast<float>(effective);
  };
  if (c < 128) {
    // A separate flag is needed because 0 is a valid advance and cannot mean "not measured yet".
    if (!cache->asciiKnown[c]) {
      cache->ascii[c] = measure();
      cache->asciiKnown[c] = true;
    }
    return cache->ascii[c];
  }
  auto it = cache->others.find(c);
  if (it != cache->others.end()) return it->second;
  float advance = measure();
  cache->others.emplace(c, advance);
  return advance;
}

// A plain sum of advances, with no kerning between neighbours. Without a face, two Latin letters
// and one kanji at size 20 measure 10 + 10 + 20 = 40.
float Font::MeasureWidth(std::u32string_view text, int size) const {
  float width = 0;
  for (char32_t c : text) width += MeasureCharacter(c, size);
  return width;
}

float Font::MeasureWidth(std::string_view utf8, int size) const {
  return MeasureWidth(DecodeUtf8(utf8), size);
}

bool Font::HasCharacter(char32_t c) const { return face_ && face_->HasGlyph(c); }

// The result points into the cache, where entries are not removed, so it stays valid while the
// font lives. The caller must not free it.
const GlyphBitmap* Font::Glyph(char32_t c, int size) const {
  SizeCache* cache = CacheFor(size);
  if (!cache) return nullptr;
  auto it = cache->glyphs.find(c);
  if (it != cache->glyphs.end()) return &it->second;
  GlyphBitmap glyph;
  // The picture is accepted only if its buffer matches its dimensions, since readers index
  // coverage by width and height. The sign checks come first because a negative value would turn
  // huge in the cast.
  bool drawn = face_ && face_->RenderGlyph(c, std::min(size, kMaxSize), glyph) && glyph.width >= 0 &&
               glyph.height >= 0 && glyph.coverage.size() == static_cast<std::size_t>(glyph.width) * glyph.height;
  if (!drawn) {
    // Replaces whatever a failed render left behind. The substitute is cached too, so the face is
    // not asked again for this character and size.
    glyph = IsBlankCharacter(c) || IsLineBreak(c) ? GlyphBitmap{} : BoxGlyph(MeasureCharacter(c, size), Ascent(size));
  }
  return &cache->glyphs.emplace(c, std::move(glyph)).first->second;
}

}  // namespace arbook
