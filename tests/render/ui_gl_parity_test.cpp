// The GL pipeline's UI against the CPU renderer on small screens that hold one kind of thing
// each: tinted see-through sprites scaled and turned, a raw image's uv rectangle, a partly
// filled image kept to its aspect, a shadow, a scroll viewport clipping its content, text
// straight and turned. Each pair must agree as the tour's screens do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>

#include "common/engine_fixture.h"
#include "common/freetype_fonts.h"
#include "hosts/common/picture_difference.h"
#include "hosts/common/screen_picture.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/shadow.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "text/asset_paths.h"

namespace arbook {
namespace {

// Draws one screen twice, through GL and on the CPU, and compares the two pictures. Each case is a
// function that fills the fixture's canvas with boxes, images or text; the one parameterised test
// runs it, steps the engine, renders the same state both ways and leaves the tolerance to
// PictureDifference. The textures are made in code with steep changes of colour and alpha, so that
// differences in sampling or blending reach the pixels. The size here serves the canvas and both
// pictures alike.
constexpr int kW = 320, kH = 480;

// A texture with colour and alpha changing across it, so that every tap shows.
TexturePtr Gradient(int w, int h) {
  TexturePtr t = Texture2D::Create(w, h);
  std::vector<Color32> px(static_cast<size_t>(w) * h);
  // At 7 by 5, red runs 0, 42, 85 up to 255 across the columns and green 0, 63, 127, 191, 255 down
  // the rows, while blue flips between 30 and 220 like a chessboard. Alpha steps through 0, 85,
  // 170 and 255 in blocks of three texels. The max keeps a texture one texel wide or high from
  // dividing by zero.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] = {static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1)),
                                            static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1)),
                                            static_cast<std::uint8_t>((x + y) % 2 ? 220 : 30),
                                            static_cast<std::uint8_t>(((x / 3 + y / 3) % 4) * 85)};
  t->SetPixels32(px);
  t->Apply();
  return t;
}

// Clear all round but for a coloured middle (and, with `edge`, a coloured right edge).
TexturePtr Framed(int w, int h, bool edge) {
  TexturePtr t = Texture2D::Create(w, h);
  std::vector<Color32> px(static_cast<size_t>(w) * h, Color32{0, 0, 0, 0});
  // Integer thirds: 12 by 12 colours texels 4 to 7 each way, 10 by 8 colours columns 3 to 5 and
  // rows 2 to 4. The rest is black with zero alpha, so filtering across the rim mixes in black as
  // well as transparency.
  for (int y = h / 3; y < h * 2 / 3; ++y)
    for (int x = w / 3; x < w * 2 / 3; ++x) px[static_cast<size_t>(y) * w + x] = {250, static_cast<std::uint8_t>(x * 20), 60, 200};
  if (edge)
    for (int y = 0; y < h; ++y) px[static_cast<size_t>(y) * w + w - 1] = {30, 240, 90, 255};
  t->SetPixels32(px);
  t->Apply();
  return t;
}

// The helpers are public because the case functions are lambdas outside the class that get the
// fixture by reference.
class UiGlParityTest : public testing::EngineFixture {
 public:
  // The cases build their screens through these.
  using EngineFixture::AddBox;

 protected:
  UiGlParityTest() : EngineFixture({kW, kH}) {}
  void SetUp() override {
    // Skipping returns from SetUp and keeps the test body from running.
    if (!ScreenDrawsOnGl()) GTEST_SKIP() << "no OpenGL ES 3 here";
    shownBefore = Canvas::defaultScreenSize();
    Canvas::SetDefaultScreenSize({kW, kH});
    // The test tells drawn pixels from the background by exactly this colour, so the two must
    // change together.
    canvasObject()->AddComponent<Image>()->SetColor(Color32{40, 60, 80, 255});
  }
  void TearDown() override { Canvas::SetDefaultScreenSize(shownBefore); }

 public:
  Image* AddImage(float x, float y, float w, float h, const TexturePtr& texture, Color tint) {
    Image* image = AddBox("image", x, y, w, h)->AddComponent<Image>();
    // With a null texture the image has no sprite and shows as a plain rectangle in its tint.
    if (texture) image->SetSprite(Sprite::Create(texture));
    image->SetColor(tint);
    return image;
  }
  Text* AddText(float x, float y, float w, float h, const std::string& s, int size) {
    // Made on the first call and shared by later ones. The FreeType fonts are installed before the
    // face is opened, and a face that fails to open is passed on as null.
    static FontPtr font = [] {
      InstallFreeTypeFonts();
      auto fonts = testing::ReadFontList();
      ErrorOr<std::unique_ptr<FontFace>> face = OpenFreeTypeFace(fonts["eng"].path);
      return Font::FromFace(fonts["eng"].name, face ? std::move(face).value() : nullptr);
    }();
    Text* text = AddBox("text", x, y, w, h)->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(size);
    text->SetColor(Color{1, 0.9f, 0.2f, 0.8f});
    text->SetText(s);
    return text;
  }

 protected:
  Vector2 shownBefore;
};

struct Case {
  const char* name;
  std::function<void(UiGlParityTest&)> build;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UiGlParityCases : public UiGlParityTest, public ::testing::WithParamInterface<Case> {};

TEST_P(UiGlParityCases, GlAndCpuAgree) {
  GetParam().build(*this);
  Step(2);
  // Both pictures come from one engine with no step between them, so any difference is due to the
  // renderers.
  const Picture gl = RenderScreenOnGl(engine, kW, kH);
  const Picture cpu = RenderScreenOnCpu(engine, kW, kH);
  ASSERT_EQ(gl.width, kW);
  const PictureDifference d = PictureDifference::Of(gl, cpu);
  std::printf("%s: %s\n", GetParam().name, d.Describe().c_str());
  EXPECT_TRUE(d.Agrees()) << d.Describe();
  // Something besides the background was drawn.
  int drawn = 0;
  // Two blank screens would agree, so this adds one for each pixel off the background colour,
  // alpha ignored. The limit of 200 out of 153600 only rules out a screen with next to nothing on
  // it.
  for (Color32 c : gl.pixels) drawn += !(c.r == 40 && c.g == 60 && c.b == 80);
  EXPECT_GT(drawn, 200);
}

// The case names hold spaces and commas, which GoogleTest does not accept in test names, so the
// index makes the suffix: Case0, Case1 and so on.
INSTANTIATE_TEST_SUITE_P(
    Screens, UiGlParityCases,
    ::testing::Values(
        Case{"tinted see-through sprites, enlarged and shrunk",
             [](UiGlParityTest& t) {
               t.AddImage(10, 10, 300, 200, Gradient(7, 5), {1, 0.5f, 0.8f, 0.7f});
               // Twice the texels of its box each way, so this one is shrunk while the one above
               // is enlarged.
               t.AddImage(20, 250, 60, 40, Gradient(120, 80), {1, 1, 1, 1});
             }},
        Case{"turned and scaled sprites",
             [](UiGlParityTest& t) {
               t.AddImage(100, 150, 120, 90, Gradient(9, 9), {1, 1, 1, 0.9f})->object()->transform().SetLocalEulerAngles({0, 0, 30});
               Image* big = t.AddImage(40, 320, 50, 50, Gradient(4, 4), {0.6f, 1, 1, 1});
               // Unequal factors: the 50 by 50 box becomes 85 by 65.
               big->object()->transform().SetLocalScale({1.7f, 1.3f, 1});
             }},
        Case{"a raw image's uv rectangle and a plain rectangle",
             [](UiGlParityTest& t) {
               RawImage* raw = t.AddBox("raw", 30, 30, 250, 180)->AddComponent<RawImage>();
               raw->SetTexture(Gradient(16, 12));
               raw->SetUvRect({0.25f, 0.1f, 0.5f, 0.7f});
               t.AddImage(60, 300, 100, 60, nullptr, {0.2f, 0.9f, 0.3f, 0.5f});
             }},
        Case{"a partly filled image kept to its aspect, with a shadow",
             [](UiGlParityTest& t) {
               // The texture is 10 to 6 and the box 280 to 160, so at full height the kept aspect
               // gives a width of about 267 rather than 280.
               Image* image = t.AddImage(20, 40, 280, 160, Gradient(10, 6), {1, 1, 1, 1});
               image->SetPreserveAspect(true);
               image->SetFillAmount(0.6f);
               Image* shadowed = t.AddImage(60, 260, 140, 80, Gradient(5, 5), {1, 1, 1, 1});
               Shadow* shadow = shadowed->object()->AddComponent<Shadow>();
               shadow->SetEffectColor({0, 0, 0, 0.5f});
               shadow->SetEffectDistance({6, -5});
             }},
        Case{"a scroll viewport clipping its content",
             [](UiGlParityTest& t) {
               Object* view = t.AddBox("scroll", 40, 60, 200, 250);
               auto* scroll = view->AddComponent<ScrollRect>();
               // Starts before the viewport's corner and is larger than it, so it overhangs on all
               // four sides and each edge has to clip.
               Object* content = t.AddBox("content", -30, -40, 300, 400, view);
               content->AddComponent<Image>()->SetSprite(Sprite::Create(Gradient(12, 16)));
               scroll->SetContent(RectTransformOf(content));
             }},
        Case{"sprites with clear margins, enlarged, turned, and read past their edge",
             [](UiGlParityTest& t) {
               t.AddImage(10, 10, 200, 200, Framed(12, 12, false), {1, 1, 1, 1})->object()->transform().SetLocalEulerAngles({0, 0, 20});
               RawImage* raw = t.AddBox("raw", 60, 260, 240, 200)->AddComponent<RawImage>();
               raw->SetTexture(Framed(10, 8, true));
               raw->SetUvRect({0.2f, -0.3f, 1.3f, 1.5f});
             }},
        Case{"text, straight and turned",
             [](UiGlParityTest& t) {
               t.AddText(10, 300, 300, 120, "Book 2 - Page 5, gjqy", 36);
               t.AddText(20, 60, 280, 160, "Turned text", 40)->object()->transform().SetLocalEulerAngles({0, 0, 12});
             }}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace arbook
