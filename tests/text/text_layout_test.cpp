// Wrapping, rich-text size tags and best fit, on a face whose advances are known exactly:
// narrow characters size / 2, wide ones size, line height 1.25 x size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixed_face.h"
#include "platform/ui/text_layout.h"

namespace arbook {
namespace {

std::vector<std::string> LineTexts(const TextLayout& layout) {
  std::vector<std::string> lines;
  for (const LayoutLine& line : layout.lines) {
    std::u32string text;
    for (const LayoutRun& run : line.runs) text += run.text;
    lines.push_back(EncodeUtf8(text));
  }
  return lines;
}

class FixedLayout : public ::testing::Test {
 protected:
  TextLayout Lay(const std::string& text, float width, float spacing = 1.0f, bool wrap = true) {
    TextLayoutOptions options;
    options.fontSize = 10;
    options.width = width;
    options.lineSpacing = spacing;
    options.wrap = wrap;
    return LayoutText(*font_, text, options);
  }
  FontPtr font_ = testing::FixedFont();
};

TEST_F(FixedLayout, WrapsAtBlanksAndCjkAndCutsOnlyWhatCannotBreak) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
    std::vector<float> widths;
    bool wordsBroken;
  } cases[] = {
      // Narrow characters are 5 px, wide ones 10 px.
      {"hello world", 30, {"hello", "world"}, {25, 25}, false},
      {"hello world", 55, {"hello world"}, {55}, false},
      {"ab   cd", 20, {"ab", "cd"}, {10, 10}, false},       // the blanks at the break go
      {"  ab", 100, {"  ab"}, {20}, false},                   // leading blanks stay
      {"ab  ", 100, {"ab"}, {10}, false},                     // trailing blanks never count
      {"가나 다라", 25, {"가나", "다라"}, {20, 20}, false},   // Hangul breaks at blanks, like Latin
      {"가나다라", 25, {"가나", "다라"}, {20, 20}, true},      // and a too-long word is cut
      {"你好世界", 30, {"你好世", "界"}, {30, 10}, false},     // Chinese breaks anywhere
      {"你好。", 20, {"你", "好。"}, {10, 20}, false},         // no break before closing marks
      {"“你好”", 20, {"“你", "好”"}, {15, 15}, false},         // nor after opening ones
      {"ab你好", 15, {"ab", "你", "好"}, {10, 10, 10}, false}, // Latin then CJK may break
      {"ab가나", 15, {"ab", "가", "나"}, {10, 10, 10}, true},  // Latin then Hangul is one word
      {"abcdefgh", 20, {"abcd", "efgh"}, {20, 20}, true},     // a too-long word is cut
      {"ab abcdefgh", 20, {"ab", "abcd", "efgh"}, {10, 20, 20}, true},
      {"ab\ncd", 100, {"ab", "cd"}, {10, 10}, false},
      {"ab\r\ncd", 100, {"ab", "cd"}, {10, 10}, false},
      {"ab\n", 100, {"ab", ""}, {10, 0}, false},
      {"\n\nab", 100, {"", "", "ab"}, {0, 0, 10}, false},
  };
  for (const Case& c : cases) {
    TextLayout layout = Lay(c.text, c.width);
    EXPECT_EQ(LineTexts(layout), c.lines) << c.text << " in " << c.width;
    std::vector<float> widths;
    for (const LayoutLine& line : layout.lines) widths.push_back(line.width);
    EXPECT_EQ(widths, c.widths) << c.text << " in " << c.width;
    EXPECT_EQ(layout.wordsBroken, c.wordsBroken) << c.text << " in " << c.width;
  }
}

TEST_F(FixedLayout, WithoutWrapOnlyLineBreaksSplit) {
  TextLayout layout = Lay("hello world\nab", 10, 1.0f, false);
  EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"hello world", "ab"}));
  EXPECT_FLOAT_EQ(layout.width, 55);
  EXPECT_FALSE(layout.wordsBroken);
}

TEST_F(FixedLayout, LineSpacingMultipliesTheAdvanceToEachFurtherLine) {
  // Three lines of 12.5 px: the first counts once, each further one 12.5 x spacing.
  struct Case {
    float spacing;
    float height;
    std::vector<float> tops;
  } cases[] = {{1.0f, 37.5f, {0, 12.5f, 25}}, {1.5f, 50.0f, {0, 18.75f, 37.5f}}, {0.5f, 25.0f, {0, 6.25f, 12.5f}}};
  for (const Case& c : cases) {
    TextLayout layout = Lay("aa\nbb\ncc", 100, c.spacing);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_FLOAT_EQ(layout.height, c.height) << c.spacing;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(layout.lines[i].top, c.tops[i]) << c.spacing;
    EXPECT_FLOAT_EQ(layout.lines[0].ascent, 10);
  }
}

TEST_F(FixedLayout, SizeTagsSizeTheirRunAndTheLine) {
  TextLayout layout = Lay("a<size=20>bb</size>c\nd", 100);
  ASSERT_EQ(layout.lines.size(), 2u);
  const LayoutLine& first = layout.lines[0];
  ASSERT_EQ(first.runs.size(), 3u);
  EXPECT_EQ(first.runs[0].size, 10);
  EXPECT_EQ(first.runs[1].size, 20);
  EXPECT_EQ(first.runs[2].size, 10);
  EXPECT_FLOAT_EQ(first.runs[1].x, 5);
  EXPECT_FLOAT_EQ(first.runs[2].x, 25);
  EXPECT_FLOAT_EQ(first.width, 30);
  EXPECT_FLOAT_EQ(first.height, 25);  // the size-20 line height
  EXPECT_FLOAT_EQ(first.ascent, 20);
  EXPECT_FLOAT_EQ(layout.lines[1].height, 12.5f);
  EXPECT_FLOAT_EQ(layout.height, 37.5f);
}

TEST_F(FixedLayout, AnEmptyLineTakesTheSizeOfItsLineBreak) {
  TextLayout layout = Lay("a<size=40>\n</size>b", 100);
  ASSERT_EQ(layout.lines.size(), 2u);
  layout = Lay("a<size=40>\n\n</size>b", 100);
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_FLOAT_EQ(layout.lines[1].height, 50);
}

TEST(RichText, ParsesPairedTagsAndShowsTheRestLiterally) {
  struct Case {
    const char* text;
    const char* plain;
    std::vector<int> sizes;  // of the runs, untagged text at 10
  } cases[] = {
      {"<size=30>Title</size>\n- one", "Title\n- one", {30, 10}},
      {"<size=20>a<size=30>b</size>c</size>", "abc", {20, 30, 20}},
      {"<size=020>a</size>", "a", {20}},
      {"<size=abc>x</size>", "<size=abc>x</size>", {10}},
      {"<size=>x</size>", "<size=>x</size>", {10}},
      {"<size=12x</size>", "<size=12x</size>", {10}},
      {"<size=0>x</size>", "<size=0>x</size>", {10}},
      {"<size=99999>x</size>", "<size=99999>x</size>", {10}},
      {"<SIZE=20>x</SIZE>", "<SIZE=20>x</SIZE>", {10}},
      {"<size=20>unclosed", "<size=20>unclosed", {10}},
      {"stray</size> end", "stray</size> end", {10}},
      {"<size=20>a</size></size>", "a</size>", {20, 10}},
      {"<size=20><size=30>a</size>", "<size=20>a", {10, 30}},
      {"< size=20>a</size>", "< size=20>a</size>", {10}},
      {"<b>bold</b>", "<b>bold</b>", {10}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripRichText(c.text), c.plain) << c.text;
    std::vector<int> sizes;
    std::u32string joined;
    for (const RichRun& run : ParseRichText(std::string_view(c.text), 10)) {
      sizes.push_back(run.size);
      joined += run.text;
    }
    EXPECT_EQ(sizes, c.sizes) << c.text;
    EXPECT_EQ(EncodeUtf8(joined), c.plain) << c.text;
  }
}

TEST_F(FixedLayout, RichTextOffShowsTagsAsText) {
  TextLayoutOptions options;
  options.fontSize = 10;
  options.width = 1000;
  options.richText = false;
  TextLayout layout = LayoutText(*font_, "<size=20>a</size>", options);
  EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"<size=20>a</size>"}));
  EXPECT_FLOAT_EQ(layout.width, 17 * 5);
}

struct FitCase {
  const char* text;
  float width, height;
  int minSize, maxSize;
  float spacing;
  int expected;
};

TEST(BestFit, FindsTheLargestFittingSize) {
  FontPtr font = testing::FixedFont();
  const FitCase cases[] = {
      // One line needs 4.5 s <= 40 (s <= 8); two lines need 2 s <= 40 and 2.5 s <= 30: s = 12.
      {"aaaa aaaa", 40, 30, 5, 30, 1.0f, 12},
      // Everything fits at the maximum.
      {"aaaa aaaa", 400, 300, 5, 30, 1.0f, 30},
      // Larger sizes would fit in height only by cutting the word: 5 s <= 50.
      {"abcdefghij", 50, 1000, 1, 40, 1.0f, 10},
      // Spacing 2: three lines of one word each need 1.25 s x (1 + 2 + 2) <= 40, so s = 6.
      {"aa aa aa", 10, 40, 1, 20, 2.0f, 6},
      // Wide characters: 4 per line of 40 px at s = 10 gives 2 lines of 12.5; s = 11 needs 3 lines.
      {"你好世界你好世界", 40, 30, 4, 20, 1.0f, 10},
      // Nothing fits: the minimum.
      {"aaaa aaaa", 1, 1, 5, 30, 1.0f, 5},
      {"a", 0, 100, 3, 30, 1.0f, 3},
      // A maximum below the minimum is raised to it.
      {"aaaa", 1000, 1000, 12, 8, 1.0f, 12},
      // An empty text fits at any size.
      {"", 10, 10, 5, 30, 1.0f, 30},
  };
  for (const FitCase& c : cases) {
    BestFitOptions fit{c.width, c.height, c.minSize, c.maxSize, c.spacing, true};
    EXPECT_EQ(BestFitSize(*font, c.text, fit), c.expected) << c.text << " " << c.width << "x" << c.height;
    TextLayout layout = LayoutBestFit(*font, c.text, fit);
    EXPECT_EQ(layout.fontSize, c.expected) << c.text;
  }
}

TEST(BestFit, TagSizesStayFixedWhileTheRestShrinks) {
  FontPtr font = testing::FixedFont();
  // The tagged line is 40 px wide at size 20 whatever the fit; "bbbb" is 2 s wide on its line.
  BestFitOptions fit{40, 60, 4, 40, 1.0f, true};
  TextLayout layout = LayoutBestFit(*font, "<size=20>aaaa</size>\nbbbb", fit);
  // Heights 25 + 1.25 s <= 60 gives s <= 28; widths 2 s <= 40 give s <= 20.
  EXPECT_EQ(layout.fontSize, 20);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].runs[0].size, 20);
  EXPECT_FLOAT_EQ(layout.lines[1].width, 40);
}

TEST(Utf8, InvalidBytesBecomeOneReplacementEach) {
  const char32_t R = 0xFFFD;
  struct Case {
    std::string bytes;
    std::u32string expected;
  } cases[] = {
      {"a\xC3\xA9z", U"aéz"},
      {"\xEA\xB0\x80\xE4\xB9\xA6\xF0\x9F\x98\x80", U"가书\U0001F600"},
      {"\xFF", {R}},
      {"\x80", {R}},
      {"\xC0\xAF", {R, R}},                  // overlong
      {"\xE0\x80\x80", {R, R, R}},          // overlong
      {"\xED\xA0\x80", {R, R, R}},          // surrogate
      {"\xF4\x90\x80\x80", {R, R, R, R}},   // beyond U+10FFFF
      {"\xF0\x9F\x98" "a", {R, U'a'}},      // truncated, reading resumes
      {"a\xC3", {U'a', R}},
      {"\xE4\xB9" "\xE4\xB9\xA6", {R, U'书'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
  }
  std::u32string valid = U"Hello, 안녕, 你好, \U0001F600";
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(valid)), valid);
}

TEST_F(FixedLayout, InvalidBytesLayOutAsReplacementCharacters) {
  TextLayout layout = Lay("a\xFF" "b", 100);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].runs[0].text, (std::u32string{U'a', 0xFFFD, U'b'}));
  EXPECT_FLOAT_EQ(layout.width, 15);
}

}  // namespace
}  // namespace arbook
