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
  // What a copy takes over (with the graphic's settings); the layout is made anew.
  struct Settings {
    std::string text;
    FontPtr font;
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    friend bool operator==(const Settings&, const Settings&) = default;
  };

  const char* Kind() const override { return "Text"; }
  const Settings& settings() const { return settings_; }

  const std::string& text() const { return settings_.text; }
  void SetText(std::string text);
  // Null draws with the fixed fallback measures.
  const FontPtr& font() const { return settings_.font; }
  void SetFont(FontPtr font);
  int fontSize() const { return settings_.fontSize; }
  void SetFontSize(int size);
  float lineSpacing() const { return settings_.lineSpacing; }
  void SetLineSpacing(float spacing);
  TextAnchor alignment() const { return settings_.alignment; }
  void SetAlignment(TextAnchor a);
  bool supportRichText() const { return settings_.richText; }
  void SetSupportRichText(bool on);
  // false: lines break only at line feeds (horizontal overflow).
  bool wrap() const { return settings_.wrap; }
  void SetWrap(bool on);

  bool resizeTextForBestFit() const { return settings_.bestFit; }
  void SetResizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return settings_.minSize; }
  void SetResizeTextMinSize(int size);
  int resizeTextMaxSize() const { return settings_.maxSize; }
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

  Settings settings_;

  int usedFontSize_ = 0;
  TextLayout layout_;
  Key laidOut_;
  bool everLaidOut_ = false;
};

}  // namespace arbook
