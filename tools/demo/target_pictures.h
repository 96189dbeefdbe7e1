#pragma once
// The demo book's AR target pictures: one per target of the database, each a busy, distinct
// scene of shapes (corners and edges everywhere, which recognition and tracking need) with
// the target's name printed large across it. Covers are 3:4 like the printed covers, pages
// square.
#include <string>

#include "platform/media/picture_codec.h"

namespace arbook::demo {

// `index` seeds the picture, so every target looks different; `fontPath` empty: no name.
Picture DrawTargetPicture(int index, const std::string& name, int width, int height, const std::string& fontPath);

}  // namespace arbook::demo
