#pragma once
// Text layout for the UI's Text widget: UTF-8 decoding, the rich-text size tag, word wrap into
// a width, line spacing and best fit. Pure functions over a Font's measurements.
//
// - "\n" starts a new line; "\r" is dropped, so CRLF texts break once. A text ending in "\n"
//   has an empty last line.
// - A line may break after blanks (the blanks at the break are dropped and never count towards
//   a line's width), and before or after a wide (CJK) character, but not before closing
//   punctuation nor after opening punctuation. A word wider than the line is cut at the
//   character that no longer fits, and the layout says so (wordsBroken).
// - Rich text: "<size=N>...</size>", N a whole number of pixels from 1 to Font::kMaxSize;
//   tags nest. A malformed tag, or one without its partner, is shown as literal text. Tag sizes
//   are absolute: best fit changes the size of the untagged text only.
// - Lines: each line's top lies the previous line's height times the line spacing below the
//   previous line's top; the text ends at the last line's bottom. A line's height and ascent
//   are those of its largest size.
// - Best fit: the largest whole size in [min, max] whose text (wrapped, unless wrapping is off) fits the rectangle
//   without cutting a word; the minimum size when no size fits.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"

namespace arbook {

// Each invalid, overlong, surrogate or truncated sequence becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

struct RichRun {
  std::u32string text;
  int size = 0;
};

// The text cut into runs of one size each; untagged text has baseSize. With rich text off the
// whole text is one run.
std::vector<RichRun> ParseRichText(std::u32string_view text, int baseSize);
std::vector<RichRun> ParseRichText(std::string_view utf8, int baseSize);
// The text without its (well-formed, paired) size tags.
std::string StripRichText(std::string_view utf8);

struct TextLayoutOptions {
  int fontSize = 14;
  float lineSpacing = 1.0f;
  bool richText = true;
  bool wrap = true;   // false: lines break only at "\n"
  float width = 0;    // wrap width in pixels
};

struct LayoutRun {
  std::u32string text;
  int size = 0;
  float x = 0;  // from the line's left edge
  float width = 0;
};

struct LayoutLine {
  std::vector<LayoutRun> runs;
  float top = 0;     // from the text's top edge down to the line's top
  float width = 0;
  float height = 0;  // line height of the line's largest size
  float ascent = 0;  // the baseline lies this far below the line's top
};

struct TextLayout {
  std::vector<LayoutLine> lines;
  float width = 0;   // widest line
  float height = 0;
  int fontSize = 0;  // the size of untagged text
  bool wordsBroken = false;
};

TextLayout LayoutText(const Font& font, std::string_view utf8, const TextLayoutOptions& options);

// Whether the layout fits a width x height rectangle without a cut word.
bool LayoutFits(const TextLayout& layout, float width, float height);

struct BestFitOptions {
  float width = 0;
  float height = 0;
  int minSize = 10;
  int maxSize = 40;
  float lineSpacing = 1.0f;
  bool richText = true;
  bool wrap = true;  // false: the text stays on its lines and shrinks to fit them across
};

int BestFitSize(const Font& font, std::string_view utf8, const BestFitOptions& options);
// The layout at BestFitSize; its fontSize is the size used.
TextLayout LayoutBestFit(const Font& font, std::string_view utf8, const BestFitOptions& options);

}  // namespace arbook
