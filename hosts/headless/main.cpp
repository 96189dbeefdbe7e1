// arbook-headless: the real app on the sim backends, one frame per script step.
#include "driver.h"
#include "platform/ffmpeg/ffmpeg_backend.h"
#include "platform/freetype/freetype_font_face.h"
#include "platform/png/png_codec.h"
#include "platform/zip/zip_archive.h"
#include "scenes/app_main.h"

int main(int argc, char** argv) {
  // The backends are chosen here, once; everything else is the same as in the tests.
  arbook::zip::Install();
  arbook::png::Install();
  arbook::ffmpeg::Install();
  arbook::UseFreeTypeFonts();
  return arbook::headless::DriverMain(argc, argv, {arbook::RegisterApp, arbook::StartApp, {}});
}
