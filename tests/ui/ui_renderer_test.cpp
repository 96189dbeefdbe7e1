#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/engine_fixture.h"
#include "platform/backends/freetype/freetype_font_face.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/shadow.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_renderer.h"
#include "text/asset_paths.h"

namespace arbook::testing {
namespace {

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

std::string Show(Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

class UiRendererTest : public EngineFixture {
 protected:
  static constexpr int kWidth = 64, kHeight = 48;
  UiRenderer renderer{engine};
  Picture picture;

  UiRendererTest() : EngineFixture({kWidth, kHeight}) {}

  Image* AddImage(const std::string& name, float x, float y, float w, float h, Color32 colour,
                  Object* parent = nullptr) {
    Image* image = AddBox(name, x, y, w, h, parent)->AddComponent<Image>();
    image->SetColor(colour);
    return image;
  }
  void Render() {
    Step();
    picture = renderer.Render(kWidth, kHeight);
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
  }
  // Row 0 is the bottom row, as on the screen.
  Color32 At(int x, int y) const { return picture.pixels[static_cast<std::size_t>(y) * kWidth + x]; }

  struct Expected {
    int x, y;
    Color32 colour;
  };
  void ExpectPixels(std::initializer_list<Expected> cases) const {
    for (const Expected& e : cases) {
      EXPECT_EQ(Show(At(e.x, e.y)), Show(e.colour)) << "at " << e.x << "," << e.y;
    }
  }
};

TEST_F(UiRendererTest, ImagesCoverTheirPixelsInDrawingOrder) {
  // Red [8,28) x [8,24); green [16,36) x [12,28) drawn later, so on top where they meet.
  AddImage("red", 8, 8, 20, 16, kRed);
  AddImage("green", 16, 12, 20, 16, kGreen);
  AddImage("hidden", 0, 0, 64, 48, kWhite)->object()->SetActive(false);
  AddImage("off", 0, 0, 64, 48, kWhite)->SetEnabled(false);
  // A canvas made later but sorted below covers the screen white; one sorted above puts a
  // blue square over the green.
  Canvas* below = MakeCanvas({kWidth, kHeight}, "Below");
  below->SetSortingOrder(-1);
  AddImage("back", 0, 0, 64, 48, kWhite, below->object());
  Canvas* above = MakeCanvas({kWidth, kHeight}, "Above");
  above->SetSortingOrder(1);
  AddImage("top", 30, 20, 4, 4, kBlue, above->object());
  // A canvas inside the lower one that sorts on its own comes out on top of everything; one
  // that does not stays in its parent's place.
  Canvas* own = Canvas::CreateObject("Own", below->object());
  RectTransformOf(own->object())->Stretch();
  own->SetOverrideSorting(true);
  own->SetSortingOrder(2);
  AddImage("ownTop", 32, 22, 1, 1, kRed, own->object());
  Canvas* inherited = Canvas::CreateObject("Inherited", below->object());
  RectTransformOf(inherited->object())->Stretch();
  inherited->SetSortingOrder(5);
  AddImage("inheritedTop", 20, 20, 1, 1, kBlue, inherited->object());
  Render();
  ExpectPixels({
      {8, 8, kRed},      // the red's first pixel
      {27, 11, kRed},    // the red's right edge, below the green
      {15, 23, kRed},    // the red's top edge, left of the green
      {16, 12, kGreen},  // the overlap's corner: green on top
      {27, 23, kGreen},  // the red's last pixel, under the green
      {35, 27, kGreen},
      {28, 8, kWhite},  // right of the red, under no image: the lower canvas
      {7, 8, kWhite},
      {36, 27, kWhite},
      {35, 28, kWhite},
      {0, 0, kWhite},
      {30, 20, kBlue},  // the upper canvas's square over the green
      {33, 23, kBlue},
      {34, 23, kGreen},
      {29, 20, kGreen},
      {32, 22, kRed},    // the canvas sorted on its own, over the blue
      {20, 20, kGreen},  // the one that is not, under the green
  });
}

TEST_F(UiRendererTest, EmptyScreenIsTheBackgroundColour) {
  Render();
  EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(), [](Color32 c) { return c == kBlack; }));
  renderer.background = {10, 20, 30, 255};
  picture = renderer.Render(kWidth, kHeight);
  EXPECT_EQ(Show(At(40, 40)), Show({10, 20, 30, 255}));
  EXPECT_TRUE(renderer.Render(0, 10).empty());
}

// A 2 x 2 texture: bottom row (0,0,0) (200,100,40), top row (40,200,0) (0,0,200), all opaque.
SpritePtr Checker() {
  TexturePtr texture = Texture2D::Create(2, 2);
  const Color32 texels[4] = {{0, 0, 0, 255}, {200, 100, 40, 255}, {40, 200, 0, 255}, {0, 0, 200, 255}};
  texture->SetPixels32(texels);
  texture->Apply();
  texture->name = "checker";
  return Sprite::Create(texture);
}

TEST_F(UiRendererTest, SpriteScaledTwiceIsSampledBilinearlyAndTinted) {
  // Drawn into [10,14) x [10,14). Pixel i's centre lies at texel coordinate (i + 0.5) / 2 - 0.5,
  // clamped to the texture: -0.25 -> 0, 0.25, 0.75, 1.25 -> 1, so the second texel's weight
  // runs 0, 1/4, 3/4, 1 in each direction. The tint halves blue.
  Image* image = AddImage("pic", 10, 10, 4, 4, {255, 255, 255, 255});
  image->SetColor(Color{1, 1, 0.5f, 1});
  image->SetSprite(Checker());
  Render();
  ExpectPixels({
      {10, 10, {0, 0, 0, 255}},     // the bottom-left texel alone
      {13, 10, {200, 100, 20, 255}},  // the bottom-right texel, blue 40 halved
      {13, 13, {0, 0, 100, 255}},   // the top-right texel, blue 200 halved
      // x 1/4, y 1/4: r 3/16*200 + 3/16*40 = 45; g 3/16*100 + 3/16*200 = 56.25;
      // b (3/16*40 + 1/16*200) / 2 = 10
      {11, 11, {45, 56, 10, 255}},
      // x 3/4, y 1/4: r 9/16*200 + 1/16*40 = 115; g 9/16*100 + 1/16*200 = 68.75;
      // b (9/16*40 + 3/16*200) / 2 = 30
      {12, 11, {115, 69, 30, 255}},
      // x 0, y 3/4: 1/4 of the bottom-left texel and 3/4 of the top-left: (30, 150, 0)
      {10, 12, {30, 150, 0, 255}},
      {9, 10, kBlack},
      {14, 13, kBlack},
  });
}

TEST_F(UiRendererTest, FillAmountAndPreserveAspectNarrowWhatIsDrawn) {
  // Half filled: the left half of the box shows the left half of the texture, sampled as in
  // the whole picture.
  Image* half = AddImage("half", 10, 10, 4, 4, kWhite);
  half->SetSprite(Checker());
  half->SetFillAmount(0.5f);
  // A square picture in an 8 x 4 box: drawn 4 x 4 in the middle, [34,38).
  Image* kept = AddImage("kept", 32, 10, 8, 4, kWhite);
  kept->SetSprite(Checker());
  kept->SetPreserveAspect(true);
  Render();
  ExpectPixels({
      {10, 10, {0, 0, 0, 255}},
      {11, 11, {45, 56, 20, 255}},
      {12, 11, kBlack},
      {13, 10, kBlack},
      {33, 10, kBlack},
      {34, 10, {0, 0, 0, 255}},
      {37, 10, {200, 100, 40, 255}},
      {38, 10, kBlack},
  });
}

TEST_F(UiRendererTest, RawImageShowsItsUvRectangle) {
  // The right half of the texture over [10,14): pixel i's centre lies at texel coordinate
  // 0.5 + (i + 0.5) / 4: 0.625, 0.875, then past the last texel centre (clamped to 1). Rows
  // weigh the top texel 0, 1/4, 3/4, 1 as in the whole picture.
  RawImage* raw = AddBox("raw", 10, 10, 4, 4)->AddComponent<RawImage>();
  raw->SetTexture(Checker()->texture);
  raw->SetUvRect({0.5f, 0, 0.5f, 1});
  Render();
  ExpectPixels({
      {12, 10, {200, 100, 40, 255}},
      {13, 10, {200, 100, 40, 255}},
      {13, 13, {0, 0, 200, 255}},
      // 5/8 of (200,100,40) and nothing of the black texel: (125, 62.5, 25)
      {10, 10, {125, 63, 25, 255}},
      // x 7/8, y 3/4: r 7/32*200 + 3/32*40 = 47.5; g 7/32*100 + 3/32*200 = 40.6;
      // b 7/32*40 + 21/32*200 = 140
      {11, 12, {48, 41, 140, 255}},
      // 1/4 of (200,100,40) and 3/4 of (0,0,200)
      {12, 12, {50, 25, 160, 255}},
  });
}

TEST_F(UiRendererTest, TranslucentColoursBlendOver) {
  // Red at a quarter over opaque blue: 1/4 red, 3/4 blue (63.75 and 191.25).
  AddImage("blue", 0, 0, 10, 10, kBlue);
  Image* red = AddImage("red", 5, 0, 10, 10, kRed);
  red->SetColor(Color{1, 0, 0, 0.25f});
  Render();
  ExpectPixels({{6, 5, {64, 0, 191, 255}}, {12, 5, {64, 0, 0, 255}}, {2, 5, kBlue}});

  // Over a clear screen alpha adds up: red at 64/255 alone, then green at 0.6 over it keeps
  // 64/255 * 0.4 = 0.1004 of the red, alpha 0.7004 (178.6); red 0.1004 / 0.7004 = 0.1433
  // (36.5), green 0.6 / 0.7004 = 0.8567 (218.4).
  renderer.background = {0, 0, 0, 0};
  Image* green = AddImage("green", 10, 0, 3, 10, kGreen);
  green->SetColor(Color{0, 1, 0, 0.6f});
  Render();
  ExpectPixels({{14, 5, {255, 0, 0, 64}}, {11, 5, {37, 218, 0, 179}}, {20, 5, {0, 0, 0, 0}}});
}

TEST_F(UiRendererTest, RotatedAndScaledRectanglesAreMappedBack) {
  // A 20 x 20 square turned 45 degrees about its centre (32, 24): a diamond reaching 14.1
  // pixels out along the axes, but only 7.07 along the diagonals.
  Image* diamond = AddImage("diamond", 22, 14, 20, 20, kRed);
  diamond->object()->transform().SetLocalEulerAngles({0, 0, 45});
  // A 4 x 4 box scaled twice about its centre (8, 8) covers [4,12).
  Image* big = AddImage("big", 6, 6, 4, 4, kGreen);
  big->object()->transform().SetLocalScale({2, 2, 1});
  Render();
  ExpectPixels({
      {32, 24, kRed},
      {45, 24, kRed},
      {32, 37, kRed},
      {41, 33, kBlack},  // inside the unturned square's corner, outside the diamond
      {23, 15, kBlack},
      {4, 4, kGreen},
      {11, 11, kGreen},
      {3, 4, kBlack},
      {12, 11, kBlack},
  });
}

TEST_F(UiRendererTest, ShadowIsTheGraphicAgainBeneathItMoved) {
  Image* image = AddImage("card", 10, 10, 10, 10, kWhite);
  Shadow* shadow = image->object()->AddComponent<Shadow>();
  shadow->SetEffectColor(Color{0, 0, 1, 1});
  shadow->SetEffectDistance({3, -3});
  Render();
  // The card covers [10,20) x [10,20), its shadow [13,23) x [7,17) beneath it.
  ExpectPixels({{14, 8, kBlue}, {22, 12, kBlue}, {14, 14, kWhite}, {19, 10, kWhite}, {23, 12, kBlack},
                {12, 8, kBlack}});
  // With the graphic's alpha the shadow fades with it: blue at 0.4 alone (102), then white at
  // 0.4 over it: 0.4 white and 0.6 of 102/255 blue, so blue 0.64 (163.2).
  image->SetColor(Color{1, 1, 1, 0.4f});
  Render();
  ExpectPixels({{22, 12, {0, 0, 102, 255}}, {14, 14, {102, 102, 163, 255}}, {12, 12, {102, 102, 102, 255}}});
}

TEST_F(UiRendererTest, ScrollViewportClipsWhatLiesUnderIt) {
  // A viewport [10,40) x [10,30) over a larger red content; a sibling of the scroll view is
  // not clipped.
  Object* view = AddBox("scroll", 10, 10, 30, 20);
  auto* scroll = view->AddComponent<ScrollRect>();
  Object* content = AddBox("content", -10, -10, 60, 45, view);
  content->AddComponent<Image>()->SetColor(kRed);
  scroll->SetContent(RectTransformOf(content));
  AddImage("outside", 45, 0, 10, 48, kGreen);
  Render();
  ExpectPixels({
      {10, 10, kRed},
      {39, 29, kRed},
      {9, 15, kBlack},
      {40, 15, kBlack},
      {20, 9, kBlack},
      {20, 30, kBlack},
      {50, 0, kGreen},
      {50, 47, kGreen},
  });
}

class UiRendererTextTest : public UiRendererTest {
 protected:
  FontPtr font;
  void SetUp() override {
    auto fonts = ReadFontList();
    ASSERT_TRUE(fonts.count("eng"));
    ErrorOr<std::unique_ptr<FontFace>> face = OpenFreeTypeFace(fonts["eng"].path);
    ASSERT_TRUE(face.ok()) << face.error().message();
    font = Font::FromFace(fonts["eng"].name, std::move(face).value());
    renderer.background = kWhite;
  }
  Text* AddText(const std::string& s, Rect box, int size, TextAnchor alignment) {
    Text* text = AddBox("txt", box.x, box.y, box.width, box.height)->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(size);
    text->SetAlignment(alignment);
    text->SetColor(kBlack);
    text->SetText(s);
    return text;
  }
  struct Ink {
    int count = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;  // bounds inclusive
    int dark = 0;
  };
  Ink InkOf() const {
    Ink ink;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        Color32 c = At(x, y);
        if (c == kWhite) continue;
        ++ink.count;
        if (c.r < 80 && c.g < 80 && c.b < 80) ++ink.dark;
        ink.x0 = std::min(ink.x0, x);
        ink.y0 = std::min(ink.y0, y);
        ink.x1 = std::max(ink.x1, x);
        ink.y1 = std::max(ink.y1, y);
      }
    return ink;
  }
};

TEST_F(UiRendererTextTest, GlyphsAreDrawnInsideTheBoxWhereTheAlignmentPutsThem) {
  const Rect box{6, 6, 52, 36};
  struct Case {
    TextAnchor alignment;
    bool left, top;  // which edges the ink must hug
  } cases[] = {
      {TextAnchor::UpperLeft, true, true},
      {TextAnchor::LowerRight, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    Text* text = AddText("Hi", box, 20, c.alignment);
    Render();
    Ink ink = InkOf();
    EXPECT_GT(ink.dark, 20);
    EXPECT_GE(ink.x0, box.x);
    EXPECT_LT(ink.x1, box.xMax());
    EXPECT_GE(ink.y0, box.y);
    EXPECT_LT(ink.y1, box.yMax());
    // "H" starts within its side bearing of the left edge; its top lies the gap between the
    // ascender (0.93 em) and the capital height (0.73 em) below the box's top. "Hi" ends within
    // the "i"'s side bearing of the right edge; the baseline lies the descender (0.24 em) above
    // the bottom.
    if (c.left) {
      EXPECT_LE(ink.x0, box.x + 3);
    } else {
      EXPECT_GE(ink.x1, box.xMax() - 4);
    }
    if (c.top) {
      EXPECT_NEAR(ink.y1, box.yMax() - 1 - 0.2 * 20, 1.5);
    } else {
      EXPECT_NEAR(ink.y0, box.y + 0.24 * 20, 1.5);
    }
    engine.Destroy(text->object());
  }
}

TEST_F(UiRendererTextTest, RichTextSizeRunsDrawAtTheirSize) {
  AddText("<size=30>H</size>H", {2, 2, 60, 44}, 15, TextAnchor::LowerLeft);
  Render();
  // The columns of each "H": the big one first, then the small one after a blank column.
  std::vector<int> heights;
  int current = 0;
  for (int x = 0; x < kWidth; ++x) {
    int top = -1, bottom = kHeight;
    for (int y = 0; y < kHeight; ++y)
      if (At(x, y).r < 128) {
        top = std::max(top, y);
        bottom = std::min(bottom, y);
      }
    if (top >= 0) {
      current = std::max(current, top - bottom + 1);
    } else if (current > 0) {
      heights.push_back(current);
      current = 0;
    }
  }
  ASSERT_EQ(heights.size(), 2u);
  // Capital height 0.73 em: about 22 pixels at 30, 11 at 15.
  EXPECT_NEAR(heights[0], 0.73 * 30, 1.5);
  EXPECT_NEAR(heights[1], 0.73 * 15, 1.5);
}

TEST_F(UiRendererTextTest, TranslucentTextIsLighterAndNoTextDrawsNothing) {
  Text* text = AddText("Hi", {6, 6, 52, 36}, 20, TextAnchor::MiddleCenter);
  Render();
  Ink solid = InkOf();
  text->SetColor(Color{0, 0, 0, 0.5f});
  Render();
  Ink faint = InkOf();
  // The faintest edges of the glyphs fade out altogether; the rest stays, lighter.
  EXPECT_LE(faint.count, solid.count);
  EXPECT_GT(faint.count, solid.count / 2);
  EXPECT_GT(solid.dark, 20);
  EXPECT_EQ(faint.dark, 0);
  text->SetText("");
  Render();
  EXPECT_EQ(InkOf().count, 0);
}

TEST(FontGlyphTest, FacesDrawGlyphsAndFontsWithoutOneDrawBoxes) {
  auto fonts = ReadFontList();
  ASSERT_TRUE(fonts.count("eng"));
  ErrorOr<std::unique_ptr<FontFace>> face = OpenFreeTypeFace(fonts["eng"].path);
  ASSERT_TRUE(face.ok()) << face.error().message();
  FontPtr font = Font::FromFace("eng", std::move(face).value());
  ASSERT_TRUE(font->loaded());
  const GlyphBitmap* h = font->Glyph(U'H', 40);
  ASSERT_NE(h, nullptr);
  // A capital stands on the baseline, 0.73 em tall.
  EXPECT_NEAR(h->top, 0.73 * 40, 1.5);
  EXPECT_NEAR(h->height, 0.73 * 40, 1.5);
  EXPECT_GT(h->width, 10);
  EXPECT_EQ(*std::max_element(h->coverage.begin(), h->coverage.end()), 255);
  EXPECT_EQ(font->Glyph(U'H', 40), h) << "cached per character and size";
  EXPECT_NE(font->Glyph(U'H', 20), h);
  EXPECT_LT(font->Glyph(U'H', 20)->height, h->height);
  EXPECT_EQ(font->Glyph(U' ', 40)->width, 0);
  EXPECT_EQ(font->Glyph(U'H', 0), nullptr);

  FontPtr fallback = Font::FromFace("none", nullptr);
  const GlyphBitmap* box = fallback->Glyph(U'H', 40);
  ASSERT_NE(box, nullptr);
  EXPECT_GT(box->width, 0);
  EXPECT_GT(box->height, 0);
  EXPECT_EQ(box->coverage.front(), 255) << "the outline";
  EXPECT_EQ(box->coverage[static_cast<std::size_t>(box->height / 2) * box->width + box->width / 2], 0)
      << "hollow inside";
  EXPECT_EQ(fallback->Glyph(U' ', 40)->width, 0);
}

}  // namespace
}  // namespace arbook::testing

namespace arbook::testing {
namespace {

TEST_F(UiRendererTest, SignatureChangesExactlyWhenThePictureWould) {
  Image* back = AddImage("back", 0, 0, 64, 48, kBlue);
  Image* front = AddImage("front", 8, 8, 16, 16, kRed);
  auto texture = Texture2D::Create(2, 2);
  RawImage* raw = AddBox("raw", 30, 10, 10, 10)->AddComponent<RawImage>();
  raw->SetTexture(texture);
  Step();
  std::uint64_t last = renderer.Signature();
  Step();
  EXPECT_EQ(renderer.Signature(), last) << "nothing changed";

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"colour", [&] { front->SetColor(kGreen); }},
      {"moved", [&] { RectTransformOf(front->object())->SetAnchoredPosition({20, 12}); }},
      {"resized", [&] { RectTransformOf(front->object())->SetSizeDelta({30, 30}); }},
      {"hidden", [&] { front->object()->SetActive(false); }},
      {"order", [&] { back->object()->SetAsLastSibling(); }},
      {"texture pixels", [&] {
         std::vector<Color32> px(4, kWhite);
         texture->SetPixels32(px);
         texture->Apply();
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    Step();
    const std::uint64_t now = renderer.Signature();
    EXPECT_NE(now, last) << what;
    last = now;
  }
}

}  // namespace
}  // namespace arbook::testing
