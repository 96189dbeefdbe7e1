/*
 * Holds a text's settings and lays it out lazily. The setters ignore an equal value and otherwise
 * mark the layout dirty, or just the vertices for the alignment. UpdateLayout() then compares its
 * inputs with the key of the last layout and measures again if they differ, and LineOrigin()
 * places the resulting lines on the screen.
 */
#include "platform/ui/text.h"

#include "platform/engine/object.h"

namespace arbook {

namespace {
// Built once and kept, so its address stays the same; UpdateLayout() compares fonts by address.
const Font& FallbackFont() {
  static const FontPtr font = Font::FromFace("", nullptr);
  return *font;
}
}  // namespace

void Text::SetText(std::string text) {
  if (settings_.text == text) return;
  settings_.text = std::move(text);
  SetLayoutDirty();
}

void Text::SetFont(FontPtr font) {
  if (settings_.font == font) return;
  settings_.font = std::move(font);
  SetLayoutDirty();
}

void Text::SetFontSize(int size) {
  if (settings_.fontSize == size) return;
  settings_.fontSize = size;
  SetLayoutDirty();
}

void Text::SetLineSpacing(float spacing) {
  if (settings_.lineSpacing == spacing) return;
  settings_.lineSpacing = spacing;
  SetLayoutDirty();
}

// Alignment changes neither line breaks nor sizes and is applied in LineOrigin(), so it needs no
// new layout and is not part of the key.
void Text::SetAlignment(TextAnchor a) {
  if (settings_.alignment == a) return;
  settings_.alignment = a;
  SetVerticesDirty();
}

void Text::SetSupportRichText(bool on) {
  if (settings_.richText == on) return;
  settings_.richText = on;
  SetLayoutDirty();
}

void Text::SetWrap(bool on) {
  if (settings_.wrap == on) return;
  settings_.wrap = on;
  SetLayoutDirty();
}

void Text::SetResizeTextForBestFit(bool on) {
  if (settings_.bestFit == on) return;
  settings_.bestFit = on;
  SetLayoutDirty();
}

void Text::SetResizeTextMinSize(int size) {
  if (settings_.minSize == size) return;
  settings_.minSize = size;
  SetLayoutDirty();
}

void Text::SetResizeTextMaxSize(int size) {
  if (settings_.maxSize == size) return;
  settings_.maxSize = size;
  SetLayoutDirty();
}

const Font& Text::EffectiveFont() const { return settings_.font ? *settings_.font : FallbackFont(); }

void Text::UpdateLayout() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  const Font& font = EffectiveFont();
  const Settings& s = settings_;
  // The rectangle can change without the text hearing of it (a parent resized, an anchor
  // moved), so the inputs are compared rather than trusting the dirty flag alone. The text
  // itself is compared only when it may have changed.
  const Key& k = laidOut_;
  if (everLaidOut_ && k.font == &font && k.fontSize == s.fontSize && k.minSize == s.minSize &&
      k.maxSize == s.maxSize && k.lineSpacing == s.lineSpacing && k.width == r.width && k.height == r.height &&
      k.bestFit == s.bestFit && k.richText == s.richText && k.wrap == s.wrap && (!layoutDirty() || k.text == s.text)) {
    // A setting changed and set back before the pass ends up here, and the old layout stays valid.
    ClearLayoutDirty();
    return;
  }
  Key key{s.text, &font, s.fontSize, s.minSize, s.maxSize, s.lineSpacing,
          r.width, r.height, s.bestFit, s.richText, s.wrap};
  if (s.bestFit) {
    BestFitOptions opt;
    opt.width = r.width;
    opt.height = r.height;
    opt.minSize = s.minSize;
    opt.maxSize = s.maxSize;
    opt.lineSpacing = s.lineSpacing;
    opt.richText = s.richText;
    opt.wrap = s.wrap;
    layout_ = LayoutBestFit(font, s.text, opt);
  } else {
    // No height is passed, so without best fit the lines may run past the rectangle's bottom.
    TextLayoutOptions opt;
    opt.fontSize = s.fontSize;
    opt.lineSpacing = s.lineSpacing;
    opt.richText = s.richText;
    opt.wrap = s.wrap;
    opt.width = r.width;
    layout_ = LayoutText(font, s.text, opt);
  }
  usedFontSize_ = s.bestFit ? layout_.fontSize : s.fontSize;
  laidOut_ = std::move(key);
  everLaidOut_ = true;
  ClearLayoutDirty();
  SetVerticesDirty();
}

Vector2 Text::LineOrigin(int line) const {
  RectTransform* rt = rectTransform();
  if (!rt || line < 0 || line >= static_cast<int>(layout_.lines.size())) return {};
  Rect r = rt->rect();
  const LayoutLine& l = layout_.lines[line];
  float x = r.x + (r.width - l.width) * HorizontalFraction(settings_.alignment);
  // Local y grows upwards but line tops are measured downwards, hence the subtraction below. Text
  // taller than the rectangle makes the spare height negative: 140 in 100 at a fraction of 0.5
  // starts 20 above the top edge.
  float top = r.yMax() - (r.height - layout_.height) * VerticalFraction(settings_.alignment);
  return rt->LocalToScreenPoint({x, top - l.top});
}

bool Text::CloneTo(Object& target) const {
  auto* t = target.AddComponent<Text>();
  CopyGraphicTo(*t);
  // This bypasses the setters' dirty marks, but a new copy has never been laid out, so its first
  // UpdateLayout() does the work regardless.
  t->settings_ = settings_;
  return true;
}

}  // namespace arbook
