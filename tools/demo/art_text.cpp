/*
 * Turns a string into a label that fits a box. DrawLabel finds and loads the script's font,
 * FitText picks the size and crops the mask, and Dilate widens that mask into the rim before the
 * layers are painted on the canvas. Masks count rows from the top while canvas y grows upward, so
 * placing a mask means converting between the two. Vertical placement follows a reference glyph
 * rather than the text itself, so letters with descenders do not shift a label.
 */
#include "demo/art_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>
#include <utility>

namespace arbook::demo {

namespace {

// First and last row holding ink (last < first when there is none).
std::pair<int, int> InkRows(const TextMask& m) {
  // These start values survive when there is no ink, giving last < first, which FitText tests for.
  int first = m.height, last = -1;
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      if (m.alpha[static_cast<std::size_t>(y) * m.width + x] == 0) continue;
      first = std::min(first, y);
      last = std::max(last, y);
      break;
    }
  }
  return {first, last};
}

// The mask without its empty columns left and right.
TextMask CropColumns(const TextMask& m) {
  // x1 stays at -1 when the mask holds no ink, and the default mask is returned.
  int x0 = m.width, x1 = -1;
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      if (m.alpha[static_cast<std::size_t>(y) * m.width + x] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
    }
  }
  TextMask out;
  if (x1 < 0) return out;
  out.width = x1 - x0 + 1;
  out.height = m.height;
  out.alpha.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    std::copy_n(&m.alpha[static_cast<std::size_t>(y) * m.width + x0], out.width,
                &out.alpha[static_cast<std::size_t>(y) * out.width]);
  }
  return out;
}

}  // namespace

std::string ScriptFontPath(Script script) {
  static const std::vector<std::string> hangul = {"/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf",
                                                  "/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf"};
  static const std::vector<std::string> han = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
  static const std::vector<std::string> latin = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  // Candidates are tried in order, so the bold face wins where both weights are listed and
  // installed.
  const auto& candidates = script == Script::Hangul ? hangul : script == Script::Han ? han : latin;
  for (const std::string& p : candidates) {
    if (std::filesystem::exists(p)) return p;
  }
  return {};
}

TextMask Dilate(const TextMask& m, int r) {
  TextMask out;
  out.width = m.width + 2 * r;
  out.height = m.height + 2 * r;
  out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  struct Tap {
    int dx, dy;
    double weight;
  };
  std::vector<Tap> taps;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      // Weights form a disc whose edge fades over one pixel. For r = 1 the centre weighs 1, a
      // direct neighbour 0.5 and a diagonal one about 0.09. Both callers skip r = 0, where the
      // lone tap would weigh only 0.5 and fade the mask.
      const double w = std::clamp(r + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
      if (w > 0) taps.push_back({dx, dy, w});
    }
  }
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      const std::uint8_t a = m.alpha[static_cast<std::size_t>(y) * m.width + x];
      if (a == 0) continue;
      for (const Tap& t : taps) {
        std::uint8_t& d = out.alpha[static_cast<std::size_t>(y + r + t.dy) * out.width + (x + r + t.dx)];
        // Taking the strongest tap instead of a sum keeps overlapping strokes from overflowing the
        // byte.
        d = std::max(d, static_cast<std::uint8_t>(std::lround(a * t.weight)));
      }
    }
  }
  return out;
}

FittedText FitText(TextPainter& painter, const std::string& text, Script script, int maxWidth, int maxHeight) {
  const char* reference = script == Script::Latin ? "H" : script == Script::Hangul ? "\xED\x95\x9C" : "\xE4\xB8\xAD";
  const int thicken = script == Script::Han ? 1 : 0;
  // The height the reference glyph should reach: for maxHeight 100, that is 72 rows for Latin and
  // 92 for the others.
  const double target = maxHeight * (script == Script::Latin ? 0.72 : 0.92);
  FittedText out;
  constexpr int kProbe = 100;
  const auto [probeTop, probeBottom] = InkRows(painter.Render(reference, kProbe));
  if (probeBottom < probeTop) return out;
  // Scales from the probe: if the glyph covers 80 rows at size 100 and 72 are wanted, the size
  // becomes 90. Sizes never go below 6.
  int size = std::max(6, static_cast<int>(kProbe * target / (probeBottom - probeTop + 1)));
  for (int round = 0; round < 4; ++round) {
    TextMask line = painter.Render(text, size);
    if (thicken) line = Dilate(line, thicken);
    out.mask = CropColumns(line);
    if (out.mask.width <= maxWidth || size <= 6) break;
    // Width follows size only roughly, so the line is rendered again after each step, and the 0.99
    // leaves some slack. A mask of 400 at size 80 with 300 allowed gives size 59. At size 6 the
    // text is accepted however wide it is.
    size = std::max(6, static_cast<int>(size * static_cast<double>(maxWidth) / out.mask.width * 0.99));
  }
  // The reference is thickened like the text because Dilate adds rows at the top, and the band
  // must count them too.
  TextMask ref = painter.Render(reference, size);
  if (thicken) ref = Dilate(ref, thicken);
  std::tie(out.bandTop, out.bandBottom) = InkRows(ref);
  return out;
}

bool DrawLabel(SmoothCanvas& canvas, const std::string& text, Script script, Point centre, int maxWidth, int maxHeight,
               const LabelStyle& style) {
  const std::string font = ScriptFontPath(script);
  const auto painter = font.empty() ? nullptr : TextPainter::Load(font);
  if (!painter) return false;
  // The rim grows the ink on both sides, so its width is taken off the box twice before fitting.
  const FittedText fitted = FitText(*painter, text, script, maxWidth - 2 * style.rim, maxHeight - 2 * style.rim);
  const TextMask& ink = fitted.mask;
  // Text without ink, or a font that cannot draw the reference glyph, also ends in false with
  // nothing painted.
  if (ink.width == 0) return false;
  const int left = static_cast<int>(std::lround(centre.x - ink.width / 2.0));
  // Puts the middle of the band on the centre: a band of rows 20 to 59 has its middle at 40, so
  // the mask's top goes 40 above centre.y.
  const int top = static_cast<int>(std::lround(centre.y + (fitted.bandTop + fitted.bandBottom + 1) / 2.0));
  if (style.rim > 0) {
    const TextMask rim = Dilate(ink, style.rim);
    if (style.shadow > 0) {
      // The shadow is the rim mask moved down, painted first so that the rim covers all but its
      // lower edge. Without a rim there is no shadow.
      canvas.Mask(rim, left - style.rim, top + style.rim - style.shadow, Color32{89, 37, 2, 60});
    }
    // The widened mask starts rim pixels further left and further up than the ink, which keeps the
    // two aligned.
    canvas.Mask(rim, left - style.rim, top + style.rim, style.rimColour);
  }
  canvas.Mask(ink, left, top, style.colour);
  return true;
}

}  // namespace arbook::demo
