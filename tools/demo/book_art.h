#pragma once
// Covers and title-text pictures of the three demo books.
#include <string>

#include "platform/media/picture_codec.h"

namespace arbook::demo {

// "The Sunny Meadow", "The Deep Blue Sea", "The Starry Night" for books 1 to 3.
std::string BookTitle(int book);

// A 600 x 800 cover: the book's scene in colour with its number and title.
Picture DrawCover(int book, const std::string& fontPath);

// The book's title in the app's text colour with a white rim, on a transparent background.
Picture DrawTitleText(int book, const std::string& fontPath);

}  // namespace arbook::demo
