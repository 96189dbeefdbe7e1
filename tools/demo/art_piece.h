#pragma once
// One picture of the app's own UI art: where it goes, how big it is, and how to draw it.
#include <functional>
#include <string>

#include "platform/media/picture_codec.h"

namespace arbook::demo {

struct ArtPiece {
  std::string path;  // under assets/, without ".png": "ui/logOn", "titles/loginEng"
  int width = 0, height = 0;
  std::function<Picture()> draw;  // a picture of exactly width x height
};

}  // namespace arbook::demo
