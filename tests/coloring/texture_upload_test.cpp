// Creation of a container (texture format, copy and upload of the source) and the deferred
// upload of changed pixels through the dirty rectangle.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "coloring/drawable_texture_container.h"
#include "paint_support.h"
#include "test_pictures.h"

namespace arbook {
namespace {

using reference::Picture;
using testing_support::MakeContainer;
using testing_support::SamePixels;

// Red steps by 3 per column and green by 5 per row, so a shifted or transposed copy compares
// unequal. At the largest size used here, 64 x 48, red reaches 63 * 3 = 189, green 47 * 5 = 235
// and alpha 163, so nothing wraps.
Picture Gradient(int w, int h) {
  Picture p = testpics::Solid(w, h, reference::kWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.pixels[y * w + x] = Rgba32{uint8_t(x * 3), uint8_t(y * 5), uint8_t(x ^ y), uint8_t(100 + x)};
  return p;
}

// An empty expected value means that no format fits and creation has to fail.
struct FormatCase {
  std::string name;
  DrawableTextureContainer::FormatSupport supports;
  std::optional<TextureFormat> expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case is shown as raw bytes.
void PrintTo(const FormatCase& k, std::ostream* os) { *os << k.name; }

class TextureFormatChoice : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextureFormatChoice, FirstSupportedInOrderOrTheError) {
  const FormatCase& k = GetParam();
  EXPECT_EQ(DrawableTextureContainer::TextureFormatUsed(k.supports), k.expected);
  const Picture p = Gradient(6, 4);
  auto made = DrawableTextureContainer::Create(PictureSource{6, 4, p.pixels}, false, false, k.supports);
  if (k.expected) {
    // The engine's own textures cannot be made in every format a device may claim.
    if (!Texture2D::SupportsFormat(*k.expected)) return;
    // ASSERT rather than EXPECT, because the next line dereferences the container.
    ASSERT_TRUE(made.container) << made.error;
    EXPECT_EQ(made.container->getTexture()->format(), *k.expected);
  } else {
    EXPECT_EQ(made.container, nullptr);
    EXPECT_EQ(made.error,
              "Unable to find a supported TextureFormat on current platform. "
              "DrawableTextureContainer.TextureFormatUsed()");
    // The other constructor fails the same way.
    EXPECT_EQ(DrawableTextureContainer::Create(PictureSource{6, 4, p.pixels}, 0.8f, k.supports).error, made.error);
  }
}

// The cases fix the order of preference by taking formats away. With everything supported ARGB32
// wins; without it RGBA4444 wins although RGBA32 and RGBAFloat are offered too; RGBA32 wins over
// RGBAFloat, which is left for last. The names become part of the test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TextureFormats, TextureFormatChoice,
    ::testing::Values(
        FormatCase{"All", [](TextureFormat) { return true; }, TextureFormat::ARGB32},
        FormatCase{"No32BitArgb", [](TextureFormat f) { return f != TextureFormat::ARGB32; }, TextureFormat::RGBA4444},
        FormatCase{"Rgba32AndFloat",
                   [](TextureFormat f) { return f == TextureFormat::RGBA32 || f == TextureFormat::RGBAFloat; },
                   TextureFormat::RGBA32},
        FormatCase{"FloatOnly", [](TextureFormat f) { return f == TextureFormat::RGBAFloat; }, TextureFormat::RGBAFloat},
        FormatCase{"None", [](TextureFormat) { return false; }, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(ContainerCreation, CopiesTheSourceAndUploadsItOnce) {
  const Picture p = Gradient(13, 7);
  auto c = MakeContainer(p);
  EXPECT_EQ(c->getWidth(), 13);
  EXPECT_EQ(c->getHeight(), 7);
  EXPECT_TRUE(SamePixels(c->getPixels(), p.pixels, 13));
  const TexturePtr t = c->getTexture();
  EXPECT_EQ(t->width(), 13);
  EXPECT_EQ(t->height(), 7);
  // Still one after getTexture() above: a new container is not dirty, so asking for its texture
  // uploads nothing more.
  EXPECT_EQ(t->applyCount(), 1);
  EXPECT_TRUE(SamePixels(t->GetPixels32(), p.pixels, 13));
  ASSERT_EQ(c->getOffsetTable().size(), 7u);
  // Each entry is the buffer index at which a row starts, so row 6 starts at 78.
  for (int y = 0; y < 7; ++y) EXPECT_EQ(c->getOffsetTable()[y], y * 13);
  EXPECT_FALSE(c->getIsDirty());
  EXPECT_EQ(c->getCurrentIndexForHistory(), -1);
}

TEST(ContainerCreation, RefusesASourceWithoutMatchingPixels) {
  const Picture p = Gradient(4, 4);
  // Each source breaks a different rule. 4 x 5 needs 20 pixels and gets 16. 0 x 4 agrees with its
  // empty list, so a zero side must be refused for itself. -4 x -4 multiplies to the 16 pixels
  // given, so comparing the product alone would let it through.
  const PictureSource bad[] = {{4, 5, p.pixels}, {0, 4, {}}, {4, -1, p.pixels}, {-4, -4, p.pixels}};
  for (const PictureSource& s : bad) {
    auto made = DrawableTextureContainer::Create(s, true, true);
    EXPECT_EQ(made.container, nullptr);
    EXPECT_FALSE(made.error.empty());
  }
}

TEST(ContainerCreation, FromATexture) {
  const Picture p = Gradient(5, 3);
  TexturePtr source = Texture2D::Create(5, 3);
  source->SetPixels32(p.pixels);
  auto made = DrawableTextureContainer::Create(PictureSource::Of(*source), false, false);
  ASSERT_TRUE(made.container) << made.error;
  EXPECT_TRUE(SamePixels(made.container->getPixels(), p.pixels, 5));
  // The container owns a texture of its own; the source is only read.
  EXPECT_NE(made.container->getTexture(), source);
}

struct ZoneCase {
  std::string name;
  std::vector<TextureRegion> zones;  // x, y, width, height as passed to addDirtyZone
  TextureRegion expected;
};

void PrintTo(const ZoneCase& k, std::ostream* os) { *os << k.name; }

class DirtyZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(DirtyZones, CombineIntoOneRectangle) {
  auto c = MakeContainer(Gradient(64, 48));
  // All zones of a case go into the same container, with no getTexture() in between, since that
  // call would clear the rectangle.
  for (const TextureRegion& z : GetParam().zones) c->addDirtyZone(z.x, z.y, z.width, z.height);
  EXPECT_TRUE(c->getIsDirty());
  const TextureRegion a = c->getDirtyArea();
  const TextureRegion& e = GetParam().expected;
  // Compared field by field, because R() sets just these four.
  EXPECT_EQ(a.x, e.x);
  EXPECT_EQ(a.y, e.y);
  EXPECT_EQ(a.width, e.width);
  EXPECT_EQ(a.height, e.height);
}

TextureRegion R(int x, int y, int w, int h) {
  TextureRegion r;
  r.x = x, r.y = y, r.width = w, r.height = h;
  return r;
}

// TwoApart spans x from 10 to 35 and y from 2 to 15, hence 25 x 13. In CornerClampedSizeKept the
// negative corner moves to 0, 0 but the size stays 5 x 6; it is not cut to the 2 x 2 that overlap
// the picture. A size beyond the picture is cut to 64 x 48.
INSTANTIATE_TEST_SUITE_P(
    DirtyZoneCases, DirtyZones,
    ::testing::Values(ZoneCase{"TwoApart", {R(10, 10, 5, 5), R(30, 2, 5, 5)}, R(10, 2, 25, 13)},
                      ZoneCase{"Single", {R(3, 4, 5, 6)}, R(3, 4, 5, 6)},
                      ZoneCase{"CornerClampedSizeKept", {R(-3, -4, 5, 6)}, R(0, 0, 5, 6)},
                      ZoneCase{"SizeClampedToPicture", {R(0, 0, 500, 500)}, R(0, 0, 64, 48)},
                      ZoneCase{"Nested", {R(5, 5, 30, 30), R(10, 10, 2, 2)}, R(5, 5, 30, 30)},
                      ZoneCase{"WholePicture", {R(20, 20, 1, 1), R(0, 0, 64, 48)}, R(0, 0, 64, 48)}),
    [](const auto& info) { return info.param.name; });

// A 20 x 16 white picture with a vertical outline at x = 8.
class TextureUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    Picture p = testpics::Solid(20, 16, reference::kWhite);
    for (int y = 0; y < 16; ++y) testpics::Set(p, 8, y, reference::kBlack);
    c = MakeContainer(p);
    texture = c->getTexture();
    // Taken after creation has done its own upload, so the tests count only what they cause
    // themselves.
    uploads = texture->uploadCount();
    applies = texture->applyCount();
  }

  std::unique_ptr<DrawableTextureContainer> c;
  TexturePtr texture;
  int uploads = 0, applies = 0;
};

TEST_F(TextureUpload, FillIsUploadedWholeOnceOnTheNextCall) {
  ASSERT_TRUE(c->PaintBucketTool(3, 3, Rgba32{10, 20, 30, 255}));
  EXPECT_EQ(texture->uploadCount(), uploads);  // the fill itself touches only the buffer
  // The getter does the deferred work: it hands out the same texture object, brought up to date
  // first.
  EXPECT_EQ(c->getTexture(), texture);
  EXPECT_EQ(texture->uploadCount(), uploads + 1);
  EXPECT_EQ(texture->applyCount(), applies + 1);
  EXPECT_TRUE(SamePixels(texture->GetPixels32(), c->getPixels(), 20));
  EXPECT_FALSE(c->getIsDirty());
  EXPECT_EQ(c->getDirtyArea(), TextureRegion());

  // Nothing is dirty any more, so a second call must leave both counters alone.
  c->getTexture();
  EXPECT_EQ(texture->uploadCount(), uploads + 1);
  EXPECT_EQ(texture->applyCount(), applies + 1);
}

TEST_F(TextureUpload, OnlyTheDirtyRectangleIsUploaded) {
  // Written straight into the buffer, which marks nothing as dirty. The whole buffer changes, but
  // only the zone added next may reach the texture.
  for (Rgba32& p : c->getPixels()) p = Rgba32{1, 2, 3, 4};
  c->addDirtyZone(2, 5, 4, 3);
  // Reading the area does not clear it: the getTexture() below still finds it and uploads. 4 x 3
  // gives the 12 pixels.
  const std::vector<Rgba32> area = c->getDirtyAreaAsColorArray();
  EXPECT_EQ(area, std::vector<Rgba32>(12, Rgba32{1, 2, 3, 4}));
  c->getTexture();
  EXPECT_EQ(texture->uploadCount(), uploads + 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 5 && y < 8;
      EXPECT_EQ(texture->GetPixel32(x, y) == (Rgba32{1, 2, 3, 4}), inside) << x << ", " << y;
    }
}

// The rectangle's far edges are not clamped; copying it must still stay inside the buffer.
TEST_F(TextureUpload, RectangleReachingPastTheEdgeCopiesOnlyThePicture) {
  // Each pixel holds its own coordinates, so a copy that ran on into the next row would show.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) c->getPixels()[y * 20 + x] = Rgba32{uint8_t(x), uint8_t(y), 7, 255};
  // The corner is inside and 10 x 10 is smaller than the picture, so nothing is clamped and the
  // zone ends at 27, 23. Only 3 x 3 of its 100 pixels lie in the picture; the array keeps its full
  // size and the rest are default pixels.
  c->addDirtyZone(17, 13, 10, 10);
  const TextureRegion a = c->getDirtyArea();
  ASSERT_EQ(a, TextureRegion(17, 13, 10, 10, 20, 16));
  const std::vector<Rgba32> area = c->getDirtyAreaAsColorArray();
  ASSERT_EQ(area.size(), 100u);
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) {
      const bool inPicture = 17 + i < 20 && 13 + j < 16;
      const Rgba32 want = inPicture ? Rgba32{uint8_t(17 + i), uint8_t(13 + j), 7, 255} : Rgba32{};
      EXPECT_EQ(area[j * 10 + i], want) << i << ", " << j;
    }
  c->getTexture();
  EXPECT_EQ(texture->GetPixel32(19, 15), (Rgba32{19, 15, 7, 255}));
  // Column 16 lies just left of the zone, so the texture keeps its white there although the buffer
  // has changed.
  EXPECT_EQ(texture->GetPixel32(16, 15), (Rgba32{255, 255, 255, 255}));
}

TEST_F(TextureUpload, DirtyWithAnEmptyRectangleUploadsEverything) {
  for (Rgba32& p : c->getPixels()) p = Rgba32{9, 9, 9, 9};
  // A zone without size still sets the dirty flag but leaves the rectangle empty. getTexture()
  // then has to take the whole picture, or the change would be lost.
  c->addDirtyZone(4, 4, 0, 0);
  EXPECT_TRUE(c->getIsDirty());
  c->getTexture();
  EXPECT_FALSE(c->getIsDirty());
  EXPECT_EQ(texture->uploadCount(), uploads + 1);
  EXPECT_TRUE(SamePixels(texture->GetPixels32(), c->getPixels(), 20));
}

TEST_F(TextureUpload, MarkFullAsDirtyCoversThePicture) {
  c->MarkFullAsDirty();
  EXPECT_EQ(c->getDirtyArea(), TextureRegion(0, 0, 20, 16, 20, 16));
}

}  // namespace
}  // namespace arbook
