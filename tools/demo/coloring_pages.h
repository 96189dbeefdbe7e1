#pragma once
// The demo colouring pages: simple picture-book scenes in black outlines on white, with closed
// areas of many sizes, some of them running into the picture's edges. Three sets of nine,
// one per book: a meadow, the sea, a night in the hills.
#include <string>

#include "platform/media/picture_codec.h"

namespace arbook::demo {

constexpr int kColoringPages = 27;

// "1-01" ... "3-09": book, dash, page in two digits.
std::string ColoringPageName(int index);

// Page index (0..26) drawn at size x size; the same index always gives the same picture.
Picture DrawColoringPage(int index, int size);

}  // namespace arbook::demo
