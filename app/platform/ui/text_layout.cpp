#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace arbook {

namespace {

// Sections: UTF-8, rich-text tags, line breaking classes, wrapping; the public functions follow.

constexpr char32_t kReplacement = 0xFFFD;
constexpr float kFitTolerance = 1e-3f;

// ---- UTF-8 ---------------------------------------------------------------------------------

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// ---- Rich-text tags ------------------------------------------------------------------------

constexpr std::u32string_view kOpenPrefix = U"<size=";
constexpr std::u32string_view kClose = U"</size>";
constexpr std::size_t kMaxSizeDigits = 4;

struct Tag {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past '>'
  int size = 0;         // 0 for a closing tag
  bool paired = false;
};

std::optional<Tag> MatchTag(std::u32string_view text, std::size_t at) {
  std::u32string_view rest = text.substr(at);
  if (rest.substr(0, kClose.size()) == kClose) return Tag{at, at + kClose.size(), 0, false};
  if (rest.substr(0, kOpenPrefix.size()) != kOpenPrefix) return std::nullopt;
  std::size_t i = kOpenPrefix.size();
  int value = 0;
  std::size_t digits = 0;
  while (i < rest.size() && rest[i] >= U'0' && rest[i] <= U'9' && digits < kMaxSizeDigits) {
    value = value * 10 + static_cast<int>(rest[i] - U'0');
    ++i;
    ++digits;
  }
  if (digits == 0 || i >= rest.size() || rest[i] != U'>') return std::nullopt;
  if (value < 1 || value > Font::kMaxSize) return std::nullopt;
  return Tag{at, at + i + 1, value, false};
}

// The tags of the text, each marked paired or not; unpaired ones are literal text.
std::vector<Tag> FindTags(std::u32string_view text) {
  std::vector<Tag> tags;
  std::vector<std::size_t> open;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != U'<') {
      ++i;
      continue;
    }
    std::optional<Tag> tag = MatchTag(text, i);
    if (!tag) {
      ++i;
      continue;
    }
    tags.push_back(*tag);
    if (tag->size > 0) {
      open.push_back(tags.size() - 1);
    } else if (!open.empty()) {
      tags[open.back()].paired = true;
      tags.back().paired = true;
      open.pop_back();
    }
    i = tag->end;
  }
  return tags;
}

// Runs with size 0 standing for "the text's own size", so best fit can parse once.
std::vector<RichRun> ParseRuns(std::u32string_view text, bool richText) {
  std::vector<RichRun> runs;
  if (!richText) {
    if (!text.empty()) runs.push_back({std::u32string(text), 0});
    return runs;
  }
  std::vector<Tag> tags = FindTags(text);
  std::vector<int> sizes;  // open paired tags
  RichRun current;
  auto flush = [&]() {
    if (!current.text.empty()) runs.push_back(current);
    current.text.clear();
  };
  std::size_t pos = 0;
  for (const Tag& tag : tags) {
    if (!tag.paired) continue;
    current.text.append(text.substr(pos, tag.begin - pos));
    flush();
    if (tag.size > 0) {
      sizes.push_back(tag.size);
    } else {
      sizes.pop_back();
    }
    current.size = sizes.empty() ? 0 : sizes.back();
    pos = tag.end;
  }
  current.text.append(text.substr(pos));
  flush();
  return runs;
}

// ---- Line breaking classes -----------------------------------------------------------------

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool IsClosingPunctuation(char32_t c) {
  static constexpr std::u32string_view closing =
      U"!),.:;?]}%'\"\u2019\u201D\u2026\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015"
      U"\u301C\u30FC\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\u00B7\u30FB";
  return closing.find(c) != std::u32string_view::npos;
}

bool IsOpeningPunctuation(char32_t c) {
  static constexpr std::u32string_view opening =
      U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\uFF08\uFF3B\uFF5B";
  return opening.find(c) != std::u32string_view::npos;
}

// Korean is written with spaces between words and reads badly when a word is split, so Hangul
// breaks like Latin text (at blanks); Chinese and Japanese may break between any characters.
bool IsHangul(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xAC00 && c <= 0xD7AF);
}

bool BreaksAnywhere(char32_t c) { return IsWideCharacter(c) && !IsHangul(c); }

bool CanBreakBetween(char32_t before, char32_t after) {
  if (IsBlank(before)) return true;
  if (IsClosingPunctuation(after) || IsOpeningPunctuation(before)) return false;
  return BreaksAnywhere(before) || BreaksAnywhere(after);
}

// ---- Wrapping ------------------------------------------------------------------------------

struct Glyph {
  char32_t c;
  int tagSize;  // 0: the text's own size
  int size;
  float advance;
};

std::vector<Glyph> Flatten(const std::vector<RichRun>& runs) {
  std::vector<Glyph> glyphs;
  for (const RichRun& run : runs) {
    for (char32_t c : run.text) {
      if (c != U'\r') glyphs.push_back({c, run.size, 0, 0});
    }
  }
  return glyphs;
}

// Optional box for a trial layout: the layout stops at the first line that breaks it.
struct FitBox {
  float width;
  float height;
};

class LineBuilder {
 public:
  LineBuilder(const Font& font, const std::vector<Glyph>& glyphs, float lineSpacing, const FitBox* box,
              TextLayout& layout)
      : font_(font), glyphs_(glyphs), spacing_(std::max(0.0f, lineSpacing)), box_(box), layout_(layout) {}

  // Glyphs [begin, end) make one line; fallbackSize sizes a line without glyphs.
  void Emit(std::size_t begin, std::size_t end, int fallbackSize) {
    LayoutLine line;
    for (std::size_t i = begin; i < end; ++i) {
      line.height = std::max(line.height, font_.LineHeight(glyphs_[i].size));
      line.ascent = std::max(line.ascent, font_.Ascent(glyphs_[i].size));
    }
    if (begin == end) {
      line.height = font_.LineHeight(fallbackSize);
      line.ascent = font_.Ascent(fallbackSize);
    }
    std::size_t visibleEnd = end;
    while (visibleEnd > begin && IsBlank(glyphs_[visibleEnd - 1].c)) --visibleEnd;
    float x = 0;
    for (std::size_t i = begin; i < visibleEnd; ++i) {
      const Glyph& g = glyphs_[i];
      // A trial layout only measures; the runs are built for the size finally chosen.
      if (!box_) {
        if (line.runs.empty() || line.runs.back().size != g.size) {
          line.runs.push_back({std::u32string(), g.size, x, 0});
        }
        line.runs.back().text.push_back(g.c);
        line.runs.back().width += g.advance;
      }
      x += g.advance;
    }
    line.width = x;
    line.top = layout_.lines.empty() ? 0.0f : layout_.lines.back().top + layout_.lines.back().height * spacing_;
    layout_.width = std::max(layout_.width, line.width);
    layout_.height = line.top + line.height;
    layout_.lines.push_back(std::move(line));
    if (box_ && !LayoutFits(layout_, box_->width, box_->height)) stopped_ = true;
  }

  // A trial layout that can no longer fit goes no further.
  bool stopped() const { return stopped_; }

 private:
  const Font& font_;
  const std::vector<Glyph>& glyphs_;
  float spacing_;
  const FitBox* box_;
  TextLayout& layout_;
  bool stopped_ = false;
};

void WrapParagraph(const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t end,
                   int fallbackSize, bool wrap, float maxWidth, LineBuilder& builder,
                   bool& wordsBroken) {
  if (begin == end) {
    builder.Emit(begin, end, fallbackSize);
    return;
  }
  std::size_t lineStart = begin;
  std::optional<std::size_t> breakAt;  // where the next line starts if this one breaks
  bool lineHasInk = false;
  float width = 0;  // advances of [lineStart, i), blanks included
  std::size_t i = begin;
  while (i < end) {
    const Glyph& g = glyphs[i];
    if (IsBlank(g.c)) {
      width += g.advance;
      ++i;
      continue;
    }
    if (lineHasInk && i > lineStart && CanBreakBetween(glyphs[i - 1].c, g.c)) breakAt = i;
    if (wrap && lineHasInk && width + g.advance > maxWidth + kFitTolerance) {
      std::size_t next = breakAt && *breakAt > lineStart ? *breakAt : i;
      if (next == i && !(breakAt && *breakAt == i)) wordsBroken = true;
      builder.Emit(lineStart, next, fallbackSize);
      if (builder.stopped()) return;
      lineStart = next;
      breakAt.reset();
      width = 0;
      lineHasInk = false;
      for (std::size_t k = lineStart; k < i; ++k) {
        width += glyphs[k].advance;
        lineHasInk = lineHasInk || !IsBlank(glyphs[k].c);
      }
      continue;  // look at this glyph again on the new line
    }
    width += g.advance;
    lineHasInk = true;
    ++i;
  }
  builder.Emit(lineStart, end, fallbackSize);
}

// Lays the glyphs out at fontSize. With a box, stops early once the text cannot fit it, and
// the result is then only good for telling that it does not fit.
TextLayout LayoutGlyphs(const Font& font, std::vector<Glyph>& glyphs, int fontSize, float lineSpacing,
                        bool wrap, float maxWidth, const FitBox* box = nullptr) {
  TextLayout layout;
  layout.fontSize = fontSize;
  for (Glyph& g : glyphs) {
    int size = g.tagSize == 0 ? fontSize : g.tagSize;
    g.size = size;
    g.advance = g.c == U'\n' ? 0.0f : font.MeasureCharacter(g.c, size);
  }
  if (glyphs.empty()) return layout;

  LineBuilder builder(font, glyphs, lineSpacing, box, layout);
  std::size_t paragraphStart = 0;
  int lastSize = fontSize;
  for (std::size_t i = 0; i <= glyphs.size() && !builder.stopped(); ++i) {
    if (i < glyphs.size() && glyphs[i].c != U'\n') continue;
    // An empty line takes the size of the line break that ends it (or began it, at the end).
    int fallback = i < glyphs.size() ? glyphs[i].size : lastSize;
    WrapParagraph(glyphs, paragraphStart, i, fallback, wrap, maxWidth, builder, layout.wordsBroken);
    if (i < glyphs.size()) lastSize = glyphs[i].size;
    paragraphStart = i + 1;
  }
  return layout;
}

std::pair<int, int> SizeRange(const BestFitOptions& options) {
  int minSize = std::clamp(options.minSize, 1, Font::kMaxSize);
  int maxSize = std::clamp(options.maxSize, minSize, Font::kMaxSize);
  return {minSize, maxSize};
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    unsigned char b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int length = 0;
    char32_t value = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      value = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      value = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Take the longest valid prefix; a broken sequence is one replacement and reading resumes
    // at the byte that broke it.
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 1; k < length; ++k, ++j) {
      if (j >= n) {
        ok = false;
        break;
      }
      unsigned char b = static_cast<unsigned char>(utf8[j]);
      bool inRange = k == 1 ? (b >= lo && b <= hi) : IsContinuation(b);
      if (!inRange) {
        ok = false;
        break;
      }
      value = (value << 6) | (b & 0x3F);
    }
    out.push_back(ok ? value : kReplacement);
    i = j;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::vector<RichRun> ParseRichText(std::u32string_view text, int baseSize) {
  std::vector<RichRun> runs = ParseRuns(text, true);
  for (RichRun& run : runs) {
    if (run.size == 0) run.size = baseSize;
  }
  return runs;
}

std::vector<RichRun> ParseRichText(std::string_view utf8, int baseSize) {
  return ParseRichText(DecodeUtf8(utf8), baseSize);
}

std::string StripRichText(std::string_view utf8) {
  std::u32string plain;
  for (const RichRun& run : ParseRuns(DecodeUtf8(utf8), true)) plain += run.text;
  return EncodeUtf8(plain);
}

TextLayout LayoutText(const Font& font, std::string_view utf8, const TextLayoutOptions& options) {
  int fontSize = std::clamp(options.fontSize, 0, Font::kMaxSize);
  std::vector<Glyph> glyphs = Flatten(ParseRuns(DecodeUtf8(utf8), options.richText));
  return LayoutGlyphs(font, glyphs, fontSize, options.lineSpacing, options.wrap, options.width);
}

bool LayoutFits(const TextLayout& layout, float width, float height) {
  return !layout.wordsBroken && layout.width <= width + kFitTolerance &&
         layout.height <= height + kFitTolerance;
}

TextLayout LayoutBestFit(const Font& font, std::string_view utf8, const BestFitOptions& options) {
  auto [minSize, maxSize] = SizeRange(options);
  std::vector<Glyph> glyphs = Flatten(ParseRuns(DecodeUtf8(utf8), options.richText));
  // Wrapping is not monotonic in the size, so every size is tried from the largest down.
  const FitBox box{options.width, options.height};
  for (int size = maxSize; size > minSize; --size) {
    TextLayout trial = LayoutGlyphs(font, glyphs, size, options.lineSpacing, options.wrap, options.width, &box);
    if (LayoutFits(trial, options.width, options.height)) {
      return LayoutGlyphs(font, glyphs, size, options.lineSpacing, options.wrap, options.width);
    }
  }
  return LayoutGlyphs(font, glyphs, minSize, options.lineSpacing, options.wrap, options.width);
}

int BestFitSize(const Font& font, std::string_view utf8, const BestFitOptions& options) {
  return LayoutBestFit(font, utf8, options).fontSize;
}

}  // namespace arbook
