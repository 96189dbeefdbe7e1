/*
 * Lays pictures out at their true printed size, one per A4 page, with the name and a printing hint
 * below. WriteBookPdf first checks that all pages fit, then draws them through cairo into a byte
 * vector, and writes the file only once the document is complete. A failure on the way therefore
 * sets error and returns false before the target file is touched. Pictures are decoded one page at
 * a time, while the caption font is loaded once for the whole book.
 */
#include "demo/book_pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "demo/file_output.h"
#include "platform/backends/png/png_codec.h"

namespace arbook::demo {

namespace fs = std::filesystem;

namespace {

// A point is 1/72 inch and an inch 0.0254 m, so a page of 0.18 m measures about 510.2 points.
constexpr double kPointsPerMetre = 72.0 / 0.0254;
// Printers leave a few millimetres unprinted at every edge; 10 mm keeps the picture whole.
constexpr double kMarginPoints = 0.010 * kPointsPerMetre;
// The name and the printing line below the picture.
constexpr double kCaptionPoints = 0.014 * kPointsPerMetre;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Cairo delivers the PDF in pieces; closure is the byte vector, which has to outlive the surface
// writing to it.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The PNG's pixels as a cairo image, top row first; opaque pictures as RGB so that the PDF
// carries no needless transparency mask.
SurfacePtr PictureSurface(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that is missing or empty gives no bytes and ends in the same error as one that cannot
  // be decoded.
  const std::optional<Picture> picture = bytes.empty() ? std::nullopt : png::Decode(bytes);
  if (!picture) {
    error = "cannot read the picture " + path.string();
    return nullptr;
  }
  bool opaque = true;
  // A single pixel that is not fully opaque is enough to choose the format with alpha.
  for (const Color32& c : picture->pixels) opaque &= c.a == 255;
  SurfacePtr surface(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, picture->width,
                                                picture->height));
  // Cairo reports a failed creation through an error surface rather than a null pointer, so the
  // status is what has to be checked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot hold the picture " + path.string();
    return nullptr;
  }
  // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards, or it
  // may work with stale contents.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < picture->height; ++y) {
    // Rows are found through the stride, since cairo may pad them beyond four bytes per pixel.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    // Picture stores its bottom row first and cairo its top row, so in a picture of 800 rows
    // cairo's row 0 reads row 799.
    const Color32* source = &picture->pixels[static_cast<std::size_t>(picture->height - 1 - y) * picture->width];
    for (int x = 0; x < picture->width; ++x) {
      const Color32 c = source[x];
      // Cairo keeps colours premultiplied by alpha.
      auto pre = [a = c.a](std::uint8_t v) { return static_cast<std::uint32_t>((v * a + 127) / 255); };
      // One native 32-bit word per pixel, alpha in the top byte. Adding 127 rounds the division:
      // 200 at alpha 128 becomes 100.
      row[x] = (static_cast<std::uint32_t>(c.a) << 24) | (pre(c.r) << 16) | (pre(c.g) << 8) | pre(c.b);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// One FreeType library for the process: cairo may keep a font face in its caches after the
// book is made, and releases the face's FreeType face only then.
FT_Library FreeType() {
  // Initialised once, on first use, and deliberately not released. The result is null if FreeType
  // fails to start, which LoadFont checks.
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

struct FontDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FontPtr = std::unique_ptr<cairo_font_face_t, FontDeleter>;

// The caption font straight from its file, so that no font configuration is consulted; null
// when it cannot be loaded.
FontPtr LoadFont(const std::string& path) {
  // Cairo identifies user data by the address of its key, so the key must be static.
  static const cairo_user_data_key_t kFaceKey{};
  FT_Face face = nullptr;
  if (path.empty() || !FreeType() || FT_New_Face(FreeType(), path.c_str(), 0, &face) != 0) return nullptr;
  FontPtr font(cairo_ft_font_face_create_for_ft_face(face, 0));
  // Ties the FreeType face to the cairo face, whose last release then frees it through the
  // callback. If attaching fails, that callback is not registered and the face is freed by hand.
  if (cairo_font_face_set_user_data(font.get(), &kFaceKey, face,
                                    [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) != CAIRO_STATUS_SUCCESS) {
    FT_Done_Face(face);
    return nullptr;
  }
  return font;
}

void CentredText(cairo_t* cr, cairo_font_face_t* font, const std::string& text, double size, double baseline) {
  // Without a font the captions are left out, but the book is still made.
  if (!font) return;
  cairo_set_font_face(cr, font);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // Centres on the advance width across the page. The baseline is measured in points from the top
  // of the page, as cairo's y grows downward.
  cairo_move_to(cr, (kA4WidthPoints - extents.x_advance) / 2, baseline);
  cairo_show_text(cr, text.c_str());
}

std::string Centimetres(double metres) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", metres * 100);
  return buf;
}

}  // namespace

bool WriteBookPdf(const fs::path& path, const std::vector<BookPage>& pages, const std::string& fontPath,
                  std::string& error) {
  if (pages.empty()) {
    error = "a book needs at least one page";
    return false;
  }
  // A separate pass before drawing, so one oversized target is reported before work is spent on
  // the others.
  for (const BookPage& page : pages) {
    const double w = page.width * kPointsPerMetre, h = page.height * kPointsPerMetre;
    // Written as a negation so that a size that is not a number is refused too. The picture is
    // centred, so the space below it must hold margin and caption, 24 mm together: a 240 mm cover
    // on a 297 mm sheet leaves 28.5 mm.
    if (!(w > 0 && h > 0) || w > kA4WidthPoints - 2 * kMarginPoints ||
        (kA4HeightPoints - h) / 2 < kMarginPoints + kCaptionPoints) {
      error = "the target " + page.name + " (" + Centimetres(page.width) + " x " + Centimetres(page.height) +
              " cm) does not fit on an A4 page";
      return false;
    }
  }
  // Declared before the surface and so destroyed after it, since the surface may still write to
  // the vector while it is being closed.
  std::vector<std::uint8_t> bytes;
  SurfacePtr pdf(cairo_pdf_surface_create_for_stream(&AppendBytes, &bytes, kA4WidthPoints, kA4HeightPoints));
  cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_TITLE, "arbook demo book");
  cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_CREATOR, "arbook-demo");
  const FontPtr font = LoadFont(fontPath);
  ContextPtr cr(cairo_create(pdf.get()));
  for (const BookPage& page : pages) {
    SurfacePtr picture = PictureSurface(page.picture, error);
    if (!picture) return false;
    const double w = page.width * kPointsPerMetre, h = page.height * kPointsPerMetre;
    const double left = (kA4WidthPoints - w) / 2, top = (kA4HeightPoints - h) / 2;
    cairo_save(cr.get());
    cairo_translate(cr.get(), left, top);
    // From here one unit is one picture pixel: 600 pixels across 510.2 points gives a scale of
    // about 0.85. The restore below brings back page points for the captions.
    cairo_scale(cr.get(), w / cairo_image_surface_get_width(picture.get()), h / cairo_image_surface_get_height(picture.get()));
    cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cr.get());
    cairo_restore(cr.get());

    cairo_set_source_rgb(cr.get(), 0.15, 0.15, 0.15);
    // The two baselines lie 6 mm and 10.5 mm below the picture, inside the 14 mm reserved for the
    // caption.
    CentredText(cr.get(), font.get(), page.name, 9, top + h + 0.006 * kPointsPerMetre);
    CentredText(cr.get(), font.get(),
                "Print at 100 % (\"actual size\", not \"fit to page\"): the picture then measures " +
                    Centimetres(page.width) + " x " + Centimetres(page.height) + " cm.",
                7, top + h + 0.0105 * kPointsPerMetre);
    cairo_show_page(cr.get());
  }
  // A cairo context keeps its first error and ignores later drawing, so one check after the loop
  // covers all pages. It has to be read before the context is released.
  const cairo_status_t drawn = cairo_status(cr.get());
  cr.reset();
  // Finishing writes the rest of the document through AppendBytes, so bytes is complete only after
  // this call.
  cairo_surface_finish(pdf.get());
  if (const cairo_status_t status = drawn != CAIRO_STATUS_SUCCESS ? drawn : cairo_surface_status(pdf.get());
      status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot make the PDF: ") + cairo_status_to_string(status);
    return false;
  }
  if (!WriteFileAtomic(path, bytes)) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace arbook::demo
