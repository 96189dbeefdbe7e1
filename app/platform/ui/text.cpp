#include "platform/ui/text.h"

#include "platform/engine/object.h"

namespace arbook {

namespace {
const Font& FallbackFont() {
  static const FontPtr font = Font::FromFace("", nullptr);
  return *font;
}
}  // namespace

void Text::SetText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  SetLayoutDirty();
}

void Text::SetFont(FontPtr font) {
  if (font_ == font) return;
  font_ = std::move(font);
  SetLayoutDirty();
}

void Text::SetFontSize(int size) {
  if (fontSize_ == size) return;
  fontSize_ = size;
  SetLayoutDirty();
}

void Text::SetLineSpacing(float spacing) {
  if (lineSpacing_ == spacing) return;
  lineSpacing_ = spacing;
  SetLayoutDirty();
}

void Text::SetAlignment(TextAnchor a) {
  if (alignment_ == a) return;
  alignment_ = a;
  SetVerticesDirty();
}

void Text::SetSupportRichText(bool on) {
  if (richText_ == on) return;
  richText_ = on;
  SetLayoutDirty();
}

void Text::SetWrap(bool on) {
  if (wrap_ == on) return;
  wrap_ = on;
  SetLayoutDirty();
}

void Text::SetResizeTextForBestFit(bool on) {
  if (bestFit_ == on) return;
  bestFit_ = on;
  SetLayoutDirty();
}

void Text::SetResizeTextMinSize(int size) {
  if (minSize_ == size) return;
  minSize_ = size;
  SetLayoutDirty();
}

void Text::SetResizeTextMaxSize(int size) {
  if (maxSize_ == size) return;
  maxSize_ = size;
  SetLayoutDirty();
}

const Font& Text::EffectiveFont() const { return font_ ? *font_ : FallbackFont(); }

void Text::UpdateLayout() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  const Font& font = EffectiveFont();
  // The rectangle can change without the text hearing of it (a parent resized, an anchor
  // moved), so the inputs are compared rather than trusting the dirty flag alone. The text
  // itself is compared only when it may have changed.
  const Key& k = laidOut_;
  if (everLaidOut_ && k.font == &font && k.fontSize == fontSize_ && k.minSize == minSize_ &&
      k.maxSize == maxSize_ && k.lineSpacing == lineSpacing_ && k.width == r.width && k.height == r.height &&
      k.bestFit == bestFit_ && k.richText == richText_ && k.wrap == wrap_ && (!layoutDirty() || k.text == text_)) {
    ClearLayoutDirty();
    return;
  }
  Key key{text_, &font, fontSize_, minSize_, maxSize_, lineSpacing_, r.width, r.height, bestFit_, richText_, wrap_};
  if (bestFit_) {
    BestFitOptions opt;
    opt.width = r.width;
    opt.height = r.height;
    opt.minSize = minSize_;
    opt.maxSize = maxSize_;
    opt.lineSpacing = lineSpacing_;
    opt.richText = richText_;
    layout_ = LayoutBestFit(font, text_, opt);
  } else {
    TextLayoutOptions opt;
    opt.fontSize = fontSize_;
    opt.lineSpacing = lineSpacing_;
    opt.richText = richText_;
    opt.wrap = wrap_;
    opt.width = r.width;
    layout_ = LayoutText(font, text_, opt);
  }
  usedFontSize_ = bestFit_ ? layout_.fontSize : fontSize_;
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
  float x = r.x + (r.width - l.width) * HorizontalFraction(alignment_);
  float top = r.yMax() - (r.height - layout_.height) * VerticalFraction(alignment_);
  return rt->LocalToScreenPoint({x, top - l.top});
}

bool Text::CloneTo(Object& target) const {
  auto* t = target.AddComponent<Text>();
  CopyGraphicTo(*t);
  t->text_ = text_;
  t->font_ = font_;
  t->fontSize_ = fontSize_;
  t->lineSpacing_ = lineSpacing_;
  t->alignment_ = alignment_;
  t->richText_ = richText_;
  t->wrap_ = wrap_;
  t->bestFit_ = bestFit_;
  t->minSize_ = minSize_;
  t->maxSize_ = maxSize_;
  return true;
}

}  // namespace arbook
