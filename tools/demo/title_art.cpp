/*
 * Lists one banner per title and language, each as a name, a size and a function that paints it
 * when called. Nothing is drawn while the list is built. Banner works from back to front: ribbon
 * tails, folds, plaque, then the label.
 */
#include "demo/title_art.h"

#include "demo/art_kit.h"
#include "demo/art_text.h"

namespace arbook::demo {

using namespace art;

namespace {

struct TitleText {
  const char* name;
  Color32 tint;
  const char* chn;
  const char* eng;
  const char* kor;
};

// The name and the language code together form the asset name, such as "titles/loginChn", so
// changing a name here renames three pictures.
constexpr TitleText kTitles[] = {
    {"login", kSky, "登录", "Log in", "로그인"},
    {"register", kGreen, "注册", "Sign up", "회원가입"},
    {"memberInfo", kPurple, "我的账户", "My account", "내 정보"},
    {"scan", kOrange, "扫描页面", "Scan a page", "페이지 스캔"},
    {"playlist", kTeal, "书单", "Book list", "책 목록"},
    {"coloring", kPink, "涂色", "Colouring", "색칠하기"},
    {"colorConfig", kYellow, "颜色", "Colours", "색상"},
};

void Banner(SmoothCanvas& c, const std::string& text, Script script, Color32 tint) {
  const double w = c.width(), h = c.height();
  const double x0 = 64, x1 = w - 64, y0 = 22, y1 = h - 16;
  for (double s : {-1.0, 1.0}) {
    // Measures from the left edge for s = -1 and from the right for s = 1, so one set of numbers
    // draws both tails: X(12) is 12 or 548 at width 560.
    auto X = [&](double fromEdge) { return s < 0 ? fromEdge : w - fromEdge; };
    const Shape tail =
        PolygonShape({{X(12), y0 - 6}, {X(x0 + 40), y0 - 6}, {X(x0 + 40), y0 + 60}, {X(12), y0 + 60}, {X(40), y0 + 27}})
            .Grown(4);
    c.Soft(tail.Moved(0, -3), kShadow, 4);
    c.Fill(tail, Vertical(y0 - 6, Darker(tint, 0.15), y0 + 60, tint));
    c.Fill(PolygonShape({{X(x0), y0}, {X(x0 + 40), y0 - 6}, {X(x0 + 40), y0 + 8}}), Darker(tint, 0.4));
  }
  // A radius of half the height makes the ends full half circles: at height 140 the plaque is 102
  // tall and the radius 51.
  const Shape plaque = RoundRectShape(x0, y0, x1, y1, (y1 - y0) / 2);
  c.Soft(plaque.Moved(0, -4), kShadow, 6);
  c.Fill(plaque, Vertical(y0, Lighter(tint, 0.45), y1, Lighter(tint, 0.8)));
  c.Fill(plaque.Grown(-3).Outline(6), kWhite);
  DrawLabel(c, text, script, {w / 2, (y0 + y1) / 2 + 1}, static_cast<int>(x1 - x0 - 70),
            static_cast<int>((y1 - y0) * 0.56), {kBrown, 4, kWhite});
}

}  // namespace

std::vector<ArtPiece> TitleArt() {
  std::vector<ArtPiece> art;
  for (const TitleText& t : kTitles) {
    const std::pair<const char*, std::pair<const char*, Script>> languages[] = {
        {"Chn", {t.chn, Script::Han}}, {"Eng", {t.eng, Script::Latin}}, {"Kor", {t.kor, Script::Hangul}}};
    for (const auto& [code, what] : languages) {
      const std::string text = what.first;
      const Script script = what.second;
      const Color32 tint = t.tint;
      // Text, script and tint are captured by value because the function runs after these loop
      // variables are gone.
      art.push_back({std::string("titles/") + t.name + code, kTitleWidth, kTitleHeight, [text, script, tint] {
                       SmoothCanvas c(kTitleWidth, kTitleHeight);
                       Banner(c, text, script, tint);
                       return std::move(c).TakePicture();
                     }});
    }
  }
  return art;
}

}  // namespace arbook::demo
