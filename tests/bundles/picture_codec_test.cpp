// PNG decoding and encoding through the installed codec, checked against PNGs written by libpng.
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "bundle_test_support.h"
#include "platform/media/picture_codec.h"

namespace arbook::test {
namespace {

// Checks PNG decoding, encoding, resizing and texture making against pixels worked out in the
// tests and against libpng as an independent reader and writer. LibpngRaw builds files in chosen
// colour types for DecodePng, and libpng's simplified API reads back what EncodePng produced, so a
// mistake that the codec makes alike in both directions still shows. Codec pictures hold the
// bottom row first while PNG stores the top row first, so the tests flip rows whenever they
// compare the two. The fixture installs the backends before each test because the codec calls go
// through them.
class PictureCodecTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallBackends(); }
};

// The write callback for libpng, which hands over the file in many pieces. The io pointer is the
// vector passed to png_set_write_fn, so each piece is appended to the same output.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Colour and alpha of one palette index, kept together here; LibpngRaw splits them because PNG
// stores them in two separate chunks.
struct PaletteEntry {
  std::uint8_t r, g, b, alpha;
};

// Any libpng colour type from raw rows (top row first), plain or interlaced.
std::vector<std::uint8_t> LibpngRaw(int width, int height, int colorType, int bitDepth,
                                    const std::vector<std::vector<std::uint8_t>>& rows,
                                    const std::vector<PaletteEntry>& palette = {},
                                    int interlace = PNG_INTERLACE_NONE) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error jumps back to this point with a nonzero value. The empty vector is the failure
  // signal, which callers must check before decoding.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, &AppendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colorType,
               interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> plte;
  std::vector<png_byte> trns;
  for (const auto& e : palette) {
    plte.push_back({e.r, e.g, e.b});
    trns.push_back(e.alpha);
  }
  // A palette image needs its PLTE chunk before the pixel data. The alpha values in tRNS match the
  // colours by index, so both lists are built in the same order and have the same length.
  if (!palette.empty()) {
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  }
  png_write_info(png, info);
  // Gives 7 passes for Adam7 and 1 for a plain file. Each pass is handed all the full rows, and
  // libpng picks out the pixels that belong to that pass, so the caller never splits rows itself.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (const auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// One colour type to decode; the label is printed with each failed check, since all cases run in
// one test.
struct FormatCase {
  const char* what;
  std::vector<std::uint8_t> png;
  std::vector<Color32> bottomUp;  // expected 2 x 2 result, row 0 at the bottom
};

TEST_F(PictureCodecTest, DecodesEveryColourTypeToRgbaWithTheBottomRowFirst) {
  // Expected pixels start with the second PNG row: grey rows {10, 20} and {30, 40} become 30, 40,
  // 10, 20. Types without alpha must come out with alpha 255. The 16-bit samples repeat their
  // byte, as in 0xABAB, so dropping the low byte and scaling by 257 both give 0xAB and the test
  // accepts either conversion.
  const std::vector<FormatCase> cases = {
      {"grey 8", LibpngRaw(2, 2, PNG_COLOR_TYPE_GRAY, 8, {{10, 20}, {30, 40}}),
       {{30, 30, 30, 255}, {40, 40, 40, 255}, {10, 10, 10, 255}, {20, 20, 20, 255}}},
      {"grey alpha 8", LibpngRaw(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{10, 1, 20, 2}, {30, 3, 40, 4}}),
       {{30, 30, 30, 3}, {40, 40, 40, 4}, {10, 10, 10, 1}, {20, 20, 20, 2}}},
      {"rgb 16", LibpngRaw(2, 2, PNG_COLOR_TYPE_RGB, 16,
                           {{0xAB, 0xAB, 0x12, 0x12, 0x00, 0x00, 0xFF, 0xFF, 0x77, 0x77, 0x01, 0x01},
                            {0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0x40, 0x40, 0x50, 0x50, 0x60, 0x60}}),
       {{0x10, 0x20, 0x30, 255}, {0x40, 0x50, 0x60, 255}, {0xAB, 0x12, 0x00, 255}, {0xFF, 0x77, 0x01, 255}}},
      {"palette with transparency",
       LibpngRaw(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}, {1, 0}}, {{1, 2, 3, 128}, {200, 100, 50, 255}}),
       {{200, 100, 50, 255}, {1, 2, 3, 128}, {1, 2, 3, 128}, {200, 100, 50, 255}}},
  };
  for (const auto& c : cases) {
    // Tells a failure of the libpng writer apart from a failure of the decoder under test.
    ASSERT_FALSE(c.png.empty()) << c.what;
    const auto picture = DecodePng(c.png);
    ASSERT_TRUE(picture) << c.what;
    EXPECT_EQ(picture->width, 2) << c.what;
    EXPECT_EQ(picture->height, 2) << c.what;
    EXPECT_EQ(picture->pixels, c.bottomUp) << c.what;
  }
}

TEST_F(PictureCodecTest, PlainAndInterlacedFilesOfOddSizesDecodeToTheSamePixels) {
  // A fixed seed gives the same pixels on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // The sizes are chosen for interlacing, which works on 8 x 8 blocks. 1 x 1 fills only the first
  // Adam7 pass, 31 x 2 has no rows for the pass that starts at row 4, and 8 x 9 goes one row past
  // a block.
  for (const auto [width, height] : {std::pair{1, 1}, std::pair{13, 7}, std::pair{8, 9}, std::pair{31, 2}}) {
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
    std::vector<Color32> bottomUp(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Color32 c{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                        static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
        rows[y].insert(rows[y].end(), {c.r, c.g, c.b, c.a});
        // The file row y counts from the top and the expected row from the bottom. With height 7,
        // y = 0 lands in row 6, so for width 13 its first pixel is at index 78.
        bottomUp[static_cast<std::size_t>(height - 1 - y) * width + x] = c;
      }
    // Both files are made from the same rows and compared with the same pixels, so the interlaced
    // one must decode exactly like the plain one.
    for (const int interlace : {PNG_INTERLACE_NONE, PNG_INTERLACE_ADAM7}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (interlace ? " interlaced" : " plain"));
      const auto png = LibpngRaw(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, interlace);
      ASSERT_FALSE(png.empty());
      const auto picture = DecodePng(png);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->width, width);
      EXPECT_EQ(picture->height, height);
      EXPECT_EQ(picture->pixels, bottomUp);
    }
  }
}

TEST_F(PictureCodecTest, EncodeThenDecodeGivesTheSamePixels) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> byte(0, 255);
  // Unequal sides make a swap of width and height show up.
  const int w = 37, h = 23;
  std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
  for (auto& p : pixels) {
    // About a quarter of the pixels get alpha 0 while keeping random colours. The round trip must
    // therefore preserve the colour under full transparency, which would be lost if the codec
    // premultiplied or cleared such pixels.
    p = {static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng)),
         static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng) % 4 == 0 ? 0 : byte(rng))};
  }
  const auto bytes = EncodePng(w, h, pixels);
  ASSERT_FALSE(bytes.empty());
  const auto back = DecodePng(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, w);
  EXPECT_EQ(back->height, h);
  EXPECT_EQ(back->pixels, pixels);
}

TEST_F(PictureCodecTest, EncodedTextureReadsBackBottomRowFirstInLibpng) {
  auto tex = Texture2D::Create(1, 2);
  ASSERT_TRUE(tex);
  // Two different rows are enough to show the order: the first entry is the bottom one, so libpng
  // must return it last.
  const std::vector<Color32> bottomUp = {{1, 2, 3, 255}, {9, 8, 7, 255}};
  tex->SetPixels32(bottomUp);
  auto bytes = EncodePng(*tex);
  ASSERT_FALSE(bytes.empty());

  // The simplified read API needs a zeroed struct with its version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<Color32> topDown(2);
  // A row stride of 0 means tightly packed rows, top first. libpng writes straight into the
  // vector, which relies on Color32 being four bytes in r, g, b, a order.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr));
  EXPECT_EQ(topDown[0], bottomUp[1]);
  EXPECT_EQ(topDown[1], bottomUp[0]);
}

TEST_F(PictureCodecTest, EncodedPicturesOfAnySizeReadBackInLibpngBitForBit) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {37, 23}, {513, 7}, {5, 300}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // Out of every five pixels three share one colour and two are random, so the encoder meets
    // both repeats and noise.
    std::vector<Color32> bottomUp(static_cast<std::size_t>(w) * h);
    // Flat runs, as a colouring page has, between random pixels.
    for (std::size_t i = 0; i < bottomUp.size(); ++i)
      bottomUp[i] = i % 5 < 3 ? Color32{200, 40, 40, 255}
                              : Color32{static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng)),
                                        static_cast<std::uint8_t>(byte(rng)), static_cast<std::uint8_t>(byte(rng))};
    const auto bytes = EncodePng(w, h, bottomUp);
    ASSERT_FALSE(bytes.empty());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    // The size has to match before reading, because the target buffer is sized from the source
    // pixels while libpng fills it by the size in the file.
    ASSERT_EQ(static_cast<int>(image.width), w);
    ASSERT_EQ(static_cast<int>(image.height), h);
    image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> topDown(bottomUp.size());
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr));
    // Stops at the first wrong pixel and prints its column and its row from the top. For h = 3,
    // file row 0 is compared with source row 2.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        ASSERT_EQ(topDown[static_cast<std::size_t>(r) * w + c], bottomUp[static_cast<std::size_t>(h - 1 - r) * w + c])
            << c << "," << r;
  }
}

// Sets the width in IHDR and fixes the chunk's checksum, so only the size is wrong.
std::vector<std::uint8_t> WithWidth(std::vector<std::uint8_t> png, std::uint32_t width) {
  // Offset 12 is where the chunk's four-byte type begins, which is also where its checksum starts
  // counting.
  const std::size_t ihdr = 8 + 4;  // signature, chunk length
  // The width follows the type, in bytes 16 to 19, highest byte first: 64 is written as 0, 0, 0,
  // 64.
  for (int i = 0; i < 4; ++i) png[ihdr + 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
  // The checksum covers the 4 type bytes and the 13 data bytes but not the length field. It is
  // stored right after them, at ihdr + 17.
  const uLong crc = crc32(0, png.data() + ihdr, 4 + 13);
  for (int i = 0; i < 4; ++i) png[ihdr + 17 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST_F(PictureCodecTest, RejectsWhatIsNoSanePng) {
  const std::vector<Color32> pixels(64 * 64, Color32{10, 20, 30, 255});
  const auto good = EncodePng(64, 64, pixels);
  // The bad inputs below are derived from this file, so it has to decode first; otherwise their
  // rejection would prove nothing.
  ASSERT_TRUE(DecodePng(good));
  ASSERT_TRUE(DecodePng(WithWidth(good, 64))) << "the width patch itself keeps a good file good";
  // The huge width of 2^30 still fits PNG's 31-bit size field, so it is not ruled out by the
  // format itself. With 64 rows of four-byte pixels it would ask for 256 GiB.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
      {"cut in half", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
      {"huge width", WithWidth(good, 1u << 30)},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(DecodePng(bytes)) << what;
}

TEST_F(PictureCodecTest, EncodeRefusesSizesThatDoNotMatchThePixels) {
  const std::vector<Color32> four(4);
  // A 2 x 3 picture needs six pixels. The next two calls have products that do match the pixel
  // count, 0 x 0 = 0 and -2 x -2 = 4, so comparing the product alone would let them through.
  EXPECT_TRUE(EncodePng(2, 3, four).empty());
  EXPECT_TRUE(EncodePng(0, 0, {}).empty());
  EXPECT_TRUE(EncodePng(-2, -2, four).empty());
  EXPECT_FALSE(EncodePng(2, 2, four).empty());
}

Picture Make(int w, int h, std::vector<Color32> pixels) { return Picture{w, h, std::move(pixels)}; }

// An opaque grey with equal channels, so the resize tests can judge a pixel by its red value
// alone.
Color32 Grey(int v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), 255}; }

TEST_F(PictureCodecTest, ResizeHalvingAveragesEachTwoByTwoBlock) {
  // Pixel centres aligned: each target pixel sits exactly between four source pixels.
  std::vector<Color32> src;
  // Values run from 0 to 240 in steps of 16, row by row.
  for (int i = 0; i < 16; ++i) src.push_back(Grey(i * 16));
  const Picture half = ResizeBilinear(Make(4, 4, src), 2, 2);
  ASSERT_EQ(half.pixels.size(), 4u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      auto at = [&](int sx, int sy) { return src[static_cast<std::size_t>(sy) * 4 + sx].r; };
      // The first block holds 0, 16, 64 and 80, with a mean of 40. Every such mean is a whole
      // number here, so the tolerance of 0.5 leaves no room for a neighbouring byte value.
      const double mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 4.0;
      EXPECT_NEAR(half.pixels[static_cast<std::size_t>(y) * 2 + x].r, mean, 0.5) << x << "," << y;
    }
  }
}

TEST_F(PictureCodecTest, ResizeKeepsEdgesAndInterpolatesBetweenCentres) {
  const Picture wide = ResizeBilinear(Make(2, 1, {Grey(0), Grey(200)}), 4, 1);
  ASSERT_EQ(wide.pixels.size(), 4u);
  // Target centres fall at source positions -0.25, 0.25, 0.75 and 1.25.
  EXPECT_EQ(wide.pixels[0].r, 0);
  // Position 0.25 lies a quarter of the way from 0 to 200 and gives 50; 0.75 gives 150. The outer
  // two positions fall beyond the source centres and take the edge pixel unchanged.
  EXPECT_EQ(wide.pixels[1].r, 50);
  EXPECT_EQ(wide.pixels[2].r, 150);
  EXPECT_EQ(wide.pixels[3].r, 200);

  // Resizing to the same size must not blur, while a zero target size or an empty source gives an
  // empty picture.
  const Picture same = ResizeBilinear(Make(2, 1, {Grey(3), Grey(250)}), 2, 1);
  EXPECT_EQ(same.pixels, (std::vector<Color32>{Grey(3), Grey(250)}));
  EXPECT_TRUE(ResizeBilinear(Make(2, 1, {Grey(3), Grey(250)}), 0, 5).empty());
  EXPECT_TRUE(ResizeBilinear(Picture{}, 4, 4).empty());
}

TEST_F(PictureCodecTest, MakeTextureNamesAndCommitsThePictureCopiedOrTaken) {
  const Picture kept = Make(3, 2, {Grey(1), Grey(2), Grey(3), Grey(4), Grey(5), Grey(6)});
  // The copy is given away below, so kept stays intact as the reference for both textures.
  Picture given = kept;
  const TexturePtr copied = MakeTexture(kept, "pic");
  const TexturePtr taken = MakeTexture(std::move(given), "pic");
  for (const TexturePtr& tex : {copied, taken}) {
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->name, "pic");
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_TRUE(std::equal(kept.pixels.begin(), kept.pixels.end(), tex->GetPixels32().begin()));
    // Pixel (1, 0) is the second entry of the bottom row, which ties x and y to the order of the
    // pixel list.
    EXPECT_EQ(tex->GetPixel32(1, 0), Grey(2));
    // Either way of making the texture must cost exactly one upload and one apply.
    EXPECT_EQ(tex->uploadCount(), 1);
    EXPECT_EQ(tex->applyCount(), 1);
  }
  EXPECT_FALSE(MakeTexture(Picture{}, "none"));
  // Six pixels are needed for 3 x 2 and only one is given, so no texture may come back.
  Picture wrongCount{3, 2, {Grey(1)}};
  EXPECT_FALSE(MakeTexture(std::move(wrongCount), "bad"));
}

}  // namespace
}  // namespace arbook::test
