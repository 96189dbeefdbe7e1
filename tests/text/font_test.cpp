// The three UI fonts measured from their real files through the FreeType backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "asset_paths.h"
#include "platform/ui/font.h"
#include "common/freetype_fonts.h"
#include "platform/services/localization.h"
#include "platform/ui/text_layout.h"

namespace arbook {
namespace {

using testing::AssetPath;
using testing::ReadFontList;

class RealFonts : public ::testing::Test {
 protected:
  // Installed before any font is loaded, once for the whole suite, because Font::Load depends on
  // the backend.
  static void SetUpTestSuite() { InstallFreeTypeFonts(); }
  // A fatal failure here makes googletest skip the test body, so the tests may use the three fonts
  // without checking them again.
  void SetUp() override {
    auto list = ReadFontList();
    ASSERT_EQ(list.size(), 3u);
    for (const char* lang : {"eng", "kor", "chn"}) {
      // Checked with count first, because operator[] on a missing language would insert an empty
      // entry and hide the real cause behind a load error.
      ASSERT_TRUE(list.count(lang)) << lang;
      FontPtr font = Font::Load(list[lang].name, list[lang].path);
      ASSERT_TRUE(font->loaded()) << list[lang].path << ": " << font->error();
      fonts_[lang] = font;
    }
  }
  // Valid only for the three languages loaded in SetUp: operator[] would add a null pointer for
  // any other key, and it would be dereferenced here.
  const Font& F(const char* lang) { return *fonts_[lang]; }
  std::map<std::string, FontPtr> fonts_;
};

TEST_F(RealFonts, LoadWithTheirNamesAndSaneMetrics) {
  auto list = ReadFontList();
  for (auto& [lang, font] : fonts_) {
    EXPECT_EQ(font->name, list[lang].name);
    EXPECT_EQ(font->path(), list[lang].path);
    EXPECT_TRUE(font->error().empty());
    for (int size : {12, 30, 64}) {
      float s = static_cast<float>(size);
      // The bounds are loose on purpose and catch wrong units rather than small differences. At
      // size 30 the ascent must lie between 18 and 36 and the line height below 48.
      EXPECT_GT(font->Ascent(size), 0.6f * s) << lang;
      EXPECT_LT(font->Ascent(size), 1.2f * s) << lang;
      // Lines set one below the other must not overlap, so the line height covers ascent plus
      // descent; the small tolerance absorbs float rounding.
      EXPECT_GE(font->LineHeight(size), font->Ascent(size) + font->Descent(size) - 1e-3f) << lang;
      EXPECT_LT(font->LineHeight(size), 1.6f * s) << lang;
    }
    // Metrics scale with the size.
    EXPECT_NEAR(font->LineHeight(40), 2.0f * font->LineHeight(20), 1e-3f) << lang;
  }
}

TEST_F(RealFonts, WidthsGrowWithSizeAndLength) {
  struct Case {
    const char* lang;
    const char* shortText;
    const char* longText;
  } cases[] = {
      {"eng", "Scan", "Scan the page"},
      {"kor", "스캔", "스캔해 주세요"},
      {"chn", "扫描", "扫描所有页面"},
  };
  for (const Case& c : cases) {
    const Font& font = F(c.lang);
    float small = font.MeasureWidth(c.shortText, 20);
    EXPECT_GT(small, 0) << c.lang;
    // Double the size should give about double the width. The factor 1.9 leaves room for glyph
    // widths that do not scale perfectly.
    EXPECT_GT(font.MeasureWidth(c.shortText, 40), small * 1.9f) << c.lang;
    EXPECT_GT(font.MeasureWidth(c.longText, 20), small) << c.lang;
    // A measured string is the sum of its characters.
    float sum = 0;
    // This holds only while widths are added without kerning between neighbours. Layout code that
    // sums character by character depends on the same rule.
    for (char32_t ch : DecodeUtf8(c.longText)) sum += font.MeasureCharacter(ch, 20);
    EXPECT_NEAR(font.MeasureWidth(c.longText, 20), sum, 1e-3f) << c.lang;
  }
}

TEST_F(RealFonts, CjkGlyphsHaveRealWidths) {
  const Font& kor = F("kor");
  const Font& chn = F("chn");
  EXPECT_GT(kor.MeasureCharacter(U'가', 30), kor.MeasureCharacter(U'i', 30) * 2.0f);
  EXPECT_GT(chn.MeasureCharacter(U'书', 30), chn.MeasureCharacter(U'i', 30) * 2.0f);
  // Ideographs and syllables are close to one em wide.
  for (char32_t ch : {U'가', U'한'}) {
    // At size 30 the range is 22.5 to 33, which a fallback glyph of half an em, 15 wide, would
    // miss.
    EXPECT_GT(kor.MeasureCharacter(ch, 30), 0.75f * 30) << static_cast<int>(ch);
    EXPECT_LT(kor.MeasureCharacter(ch, 30), 1.1f * 30) << static_cast<int>(ch);
  }
  EXPECT_NEAR(chn.MeasureCharacter(U'书', 30), 30.0f, 3.0f);
  // Proportional Latin: 'W' is wider than 'i' in every font.
  for (auto& [lang, font] : fonts_) {
    EXPECT_GT(font->MeasureCharacter(U'W', 30), font->MeasureCharacter(U'i', 30)) << lang;
  }
}

TEST_F(RealFonts, MissingGlyphsMeasureAsNotdef) {
  const Font& eng = F("eng");
  constexpr char32_t kNowhere = 0x10FFFD;  // a private-use code point no UI font carries
  // These two checks make sure the characters really are missing; otherwise the equal widths below
  // would prove nothing.
  ASSERT_FALSE(eng.HasCharacter(U'가'));
  ASSERT_FALSE(eng.HasCharacter(kNowhere));
  EXPECT_TRUE(eng.HasCharacter(U'a'));
  float notdef = eng.MeasureCharacter(kNowhere, 30);
  // A missing character still takes up space, so text with gaps in its font does not collapse to
  // zero width.
  EXPECT_GT(notdef, 0);
  EXPECT_FLOAT_EQ(eng.MeasureCharacter(U'가', 30), notdef);
}

TEST_F(RealFonts, EveryTableTextHasGlyphsInItsLanguageFont) {
  LocalizationManager loc;
  // Must be fatal: with an unread table there would be no keys, and the loops would pass without
  // checking anything.
  ASSERT_TRUE(loc.LoadFromFile(AssetPath("localization.tsv")).fileRead);
  for (const char* lang : {"eng", "kor", "chn"}) {
    for (const std::string& key : loc.Keys()) {
      for (char32_t ch : DecodeUtf8(loc.TextFor(key, lang))) {
        // A line feed breaks the line and is never drawn, so no font needs a glyph for it.
        if (ch == U'\n') continue;
        EXPECT_TRUE(F(lang).HasCharacter(ch)) << lang << " " << key << " U+" << std::hex << static_cast<int>(ch);
      }
    }
  }
}

TEST_F(RealFonts, BestFitPicksTheLargestSizeThatFits) {
  LocalizationManager loc;
  loc.LoadFromFile(AssetPath("localization.tsv"));
  BestFitOptions fit;
  fit.width = 600;
  fit.height = 300;
  fit.minSize = 10;
  fit.maxSize = 80;
  fit.lineSpacing = 1.3f;
  for (const char* lang : {"eng", "kor", "chn"}) {
    std::string text = loc.TextFor("UI_cautionText", lang);
    TextLayout layout = LayoutBestFit(F(lang), text, fit);
    // The result must lie strictly between the limits. At 10 or 80 it could have been cut off by
    // the range and would say nothing about the search.
    ASSERT_GT(layout.fontSize, fit.minSize) << lang;
    ASSERT_LT(layout.fontSize, fit.maxSize) << lang;
    EXPECT_TRUE(LayoutFits(layout, fit.width, fit.height)) << lang;
    EXPECT_GE(layout.lines.size(), 3u) << lang;
    TextLayoutOptions bigger;
    // One size up, with the same width and spacing, must overflow the box. Together with the fit
    // above this shows that the search did not stop too early.
    bigger.fontSize = layout.fontSize + 1;
    bigger.lineSpacing = fit.lineSpacing;
    bigger.width = fit.width;
    EXPECT_FALSE(LayoutFits(LayoutText(F(lang), text, bigger), fit.width, fit.height)) << lang;
  }
}

// Kept apart from the real fonts, so these tests do not depend on the font list or its files.
class BrokenFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallFreeTypeFonts(); }
};

TEST_F(BrokenFonts, UnloadableFilesMeasureWithTheFixedFallback) {
  namespace fs = std::filesystem;
  fs::path notAFont = fs::temp_directory_path() / "arbook_not_a_font.ttf";
  {
    // The inner block closes the stream, so the text is on disk before the font loader reads the
    // file.
    std::ofstream out(notAFont, std::ios::binary);
    out << "this is plain text, not a font";
  }
  // Three ways to fail: a path that does not exist, a file whose content is no font, and a folder.
  std::string paths[] = {"/nonexistent/arbook/font.ttf", notAFont.string(),
                         fs::temp_directory_path().string()};
  for (const std::string& path : paths) {
    FontPtr font = Font::Load("Broken", path);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->loaded()) << path;
    EXPECT_FALSE(font->error().empty()) << path;
    // The fallback gives narrow characters half the size and wide ones the full size: "ab" at 20
    // is 2 * 10 = 20, the two syllables are 2 * 20 = 40, and the line height is 1.2 * 20 = 24.
    EXPECT_FLOAT_EQ(font->MeasureWidth("ab", 20), 20.0f) << path;
    EXPECT_FLOAT_EQ(font->MeasureWidth("가나", 20), 40.0f) << path;
    EXPECT_FLOAT_EQ(font->LineHeight(20), 24.0f) << path;
    // The fallback can measure a character without claiming to have it, so a width above zero is
    // no proof of a glyph.
    EXPECT_FALSE(font->HasCharacter(U'a'));
  }
  fs::remove(notAFont);
}

TEST(FontSizes, OutOfRangeSizesNeverFail) {
  InstallFreeTypeFonts();
  // The map is a temporary, but it lives until the end of the full expression, so its path is
  // valid during the call.
  FontPtr font = Font::Load("DejaVuSans", ReadFontList()["eng"].path);
  ASSERT_TRUE(font->loaded());
  // Zero and negative sizes measure as 0 instead of reaching the font with a meaningless size.
  EXPECT_EQ(font->MeasureWidth("abc", 0), 0.0f);
  EXPECT_EQ(font->MeasureWidth("abc", -5), 0.0f);
  EXPECT_EQ(font->LineHeight(0), 0.0f);
  // Sizes above kMaxSize are measured as if they were kMaxSize, so a huge request yields a bounded
  // width.
  EXPECT_FLOAT_EQ(font->MeasureWidth("abc", 100000), font->MeasureWidth("abc", Font::kMaxSize));
}

}  // namespace
}  // namespace arbook
