#pragma once
// Text: a UI text in a font, wrapped into its rectangle, with line spacing, alignment, the
// rich-text size tag and best fit. The layout pass (UiLayout) lays it out; usedFontSize() is 0
// until the first layout pass that sees the text active, then the size its untagged text is
// drawn at: the best-fit size found, or fontSize without best fit. A later change is taken up
// by the next layout pass; until then the last size stays.
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_anchor.h"
#include "platform/ui/text_layout.h"

namespace arbook {

class Text : public Graphic {
 public:
  const char* Kind() const override { return "Text"; }

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // Null draws with the fixed fallback measures.
  const FontPtr& font() const { return font_; }
  void SetFont(FontPtr font);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool on);
  // false: lines break only at line feeds (horizontal overflow).
  bool wrap() const { return wrap_; }
  void SetWrap(bool on);

  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return minSize_; }
  void SetResizeTextMinSize(int size);
  int resizeTextMaxSize() const { return maxSize_; }
  void SetResizeTextMaxSize(int size);

  int usedFontSize() const { return usedFontSize_; }
  // The last layout (lines and runs, positions from the rectangle's top edge).
  const TextLayout& layout() const { return layout_; }
  // Where line i starts on the screen (its top-left corner), after alignment.
  Vector2 LineOrigin(int line) const;

  // Lays the text out for its current rectangle when anything it depends on changed; the
  // layout pass calls it, a test may too.
  void UpdateLayout();

  bool CloneTo(Object& target) const override;

 private:
  struct Key {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0, minSize = 0, maxSize = 0;
    float lineSpacing = 0, width = -1, height = -1;
    bool bestFit = false, richText = false, wrap = false;
  };
  const Font& EffectiveFont() const;

  std::string text_;
  FontPtr font_;
  int fontSize_ = 14;
  float lineSpacing_ = 1;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  bool wrap_ = true;
  bool bestFit_ = false;
  int minSize_ = 10;
  int maxSize_ = 40;

  int usedFontSize_ = 0;
  TextLayout layout_;
  Key laidOut_;
  bool everLaidOut_ = false;
};

}  // namespace arbook
