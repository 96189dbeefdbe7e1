// Saved drawings, thumbnails and export on the real colouring screen: files under drawSave/
// written and removed as the picture is left, read back when it is opened and in the grid,
// the framed export with its flash, and the share sheet and gallery hand-over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "coloring/drawing_files.h"
#include "coloring_screen_fixture.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/diagnostics.h"
#include "platform/media/picture_codec.h"
#include "platform/services/localization.h"
#include "platform/ui/text.h"
#include "shell/canvas_manager.h"

namespace arbook::test {
namespace {

namespace fs = std::filesystem;

// An independent reader: pngcheck from Debian.
bool PngcheckAccepts(const fs::path& file) {
  // The quotes keep a path with spaces in one argument, and the output is dropped because only the
  // exit status counts.
  const std::string cmd = "pngcheck -q '" + file.string() + "' >/dev/null 2>&1";
  // A missing pngcheck also gives a nonzero status, so these tests need the tool installed.
  return std::system(cmd.c_str()) == 0;
}

// Each test starts on the grid with all of the bundle's pictures and none of them open. FillWith
// keeps the pixel it tapped in fillX and fillY, so a later step can repaint or inspect the same
// area.
class DrawingSaveTest : public ColoringScreenFixture {
 protected:
  void SetUp() override {
    StartBase();
    OpenScreen();
  }
  fs::path Drawing(const std::string& name) const { return dataDir / "drawSave" / (name + ".png"); }
  fs::path Thumb(const std::string& name) const { return dataDir / "drawSave" / ("thumb_" + name + ".png"); }
  void FillWith(Rgba32 colour) {
    auto [x, y] = WhitePixelNear(0.5f, 0.95f);
    // WhitePixelNear reports (-1, -1) when the picture has no white left, and tapping there would
    // test nothing.
    ASSERT_GE(x, 0);
    fillX = x;
    fillY = y;
    screen->selColor = colour;
    Tap(ScreenOfPixel(x, y));
  }
  // Goes from the picture back to the grid, the moment at which the screen writes or removes the
  // saved files. Checks on drawSave therefore belong after this call.
  void Leave() {
    Tap(screen->btnBack);
    Step();
    ASSERT_FALSE(screen->editingCell->activeSelf());
  }
  // The iterator does not descend into subfolders, so the drawings and thumbnails in drawSave are
  // left out and only exports count.
  std::vector<fs::path> ExportFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dataDir))
      if (e.path().extension() == ".png") out.push_back(e.path());
    return out;
  }
  int fillX = -1, fillY = -1;
};

// The first round creates the files, so their absence at the end proves a removal and not merely
// that nothing was written.
TEST_F(DrawingSaveTest, LeavingAfterOnlyWhiteFillsRemovesBothFiles) {
  OpenPictureByCell(0);
  FillWith({200, 40, 40, 255});
  Leave();
  ASSERT_TRUE(fs::exists(Drawing("1-01")));
  OpenPictureByCell(0);
  // Only the eraser this time: the picture is black and white again.
  screen->selColor = DrawableTextureContainer::WHITE;
  // The same pixel lies inside the area filled before, so one white fill undoes the whole
  // colouring.
  Tap(ScreenOfPixel(fillX, fillY));
  Leave();
  EXPECT_FALSE(fs::exists(Drawing("1-01")));
  EXPECT_FALSE(fs::exists(Thumb("1-01")));
  EXPECT_EQ(screen->cells[0].img->texture()->name, "thumb_1-01");
  // Comparing pointers shows that the cell went back to the bundle's own texture and not to a copy
  // with the same name.
  EXPECT_EQ(screen->cells[0].img->texture(), Data::colorBundle()->LoadTexture("thumb_1-01"));
}

TEST_F(DrawingSaveTest, OneColouredFillWritesBothFilesThatReopenWithAnEmptyHistory) {
  OpenPictureByCell(0);
  FillWith({30, 144, 255, 255});
  // Copied before leaving, so the file can be compared pixel by pixel with what was on display
  // while editing.
  const std::vector<Color32> shown(screen->imgBase->texture()->GetPixels32().begin(),
                                   screen->imgBase->texture()->GetPixels32().end());
  Leave();
  ASSERT_TRUE(fs::exists(Drawing("1-01")));
  ASSERT_TRUE(fs::exists(Thumb("1-01")));
  EXPECT_TRUE(PngcheckAccepts(Drawing("1-01")));
  EXPECT_TRUE(PngcheckAccepts(Thumb("1-01")));
  // No temporary file is left beside them.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dataDir / "drawSave")) files += e.is_regular_file();
  EXPECT_EQ(files, 2);

  ErrorOr<Picture> saved = drawing_files::ReadPng(Drawing("1-01").string());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->pixels, shown);
  ErrorOr<Picture> thumb = drawing_files::ReadPng(Thumb("1-01").string());
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->width, 256);
  EXPECT_EQ(thumb->height, 256);
  // The grid shows the user's thumbnail now.
  EXPECT_EQ(screen->cells[0].img->texture()->GetPixels32().size(), 256u * 256u);
  EXPECT_NE(screen->cells[0].img->texture(), Data::colorBundle()->LoadTexture("thumb_1-01"));

  OpenPictureByCell(0);
  EXPECT_EQ(PixelShown(fillX, fillY), (Rgba32{30, 144, 255, 255}));
  // Only pixels are restored from the file: the reopened picture has nothing to undo, and an index
  // of -1 marks the empty history.
  EXPECT_TRUE(screen->texCont->getHistory().empty());
  EXPECT_EQ(screen->texCont->getCurrentIndexForHistory(), -1);
}

TEST_F(DrawingSaveTest, BrokenOrHugeSavedFilesCountAsMissing) {
  fs::create_directories(dataDir / "drawSave");
  { std::ofstream(Drawing("1-01"), std::ios::binary) << "not a png"; }
  // A header that claims 9000 x 9000 pixels.
  std::vector<std::uint8_t> huge = EncodePng(1, 1, std::vector<Color32>{{255, 0, 0, 255}});
  // In a PNG the width fills bytes 16 to 19 and the height bytes 20 to 23, high byte first: 0x23 *
  // 256 + 0x28 = 35 * 256 + 40 = 9000.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x23, huge[19] = 0x28;
  huge[20] = 0, huge[21] = 0, huge[22] = 0x23, huge[23] = 0x28;
  { std::ofstream(Thumb("1-01"), std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), huge.size()); }
  // The files were planted after the grid was first drawn, so it has to be filled again to meet
  // them.
  screen->SetTitleButtons(screen->pageCount, 1);
  // The thumbnail is the blank picture of thumbSize.
  TexturePtr blank = screen->cells[0].img->texture();
  EXPECT_EQ(blank->width(), 256);
  EXPECT_EQ(blank->height(), 256);
  EXPECT_NE(blank, Data::colorBundle()->LoadTexture("thumb_1-01"));
  // Each pixel is compared with the first one, which demands a single uniform colour without
  // fixing which colour it is.
  for (const Color32& p : blank->GetPixels32()) ASSERT_EQ(p, blank->GetPixels32()[0]);
  OpenPictureByCell(0);
  for (const Rgba32& p : screen->imgBase->texture()->GetPixels32())
    ASSERT_TRUE(p == DrawableTextureContainer::WHITE || p == DrawableTextureContainer::BLACK);
}

TEST_F(DrawingSaveTest, ADrawingThatCannotBeReadStaysUntilThePictureIsColoured) {
  // A saved drawing cut in half.
  OpenPictureByCell(0);
  FillWith({30, 144, 255, 255});
  Leave();
  std::string bytes;
  { std::ifstream in(Drawing("1-01"), std::ios::binary); bytes.assign(std::istreambuf_iterator<char>(in), {}); }
  // Half the file still begins like a real PNG but breaks off later, a different failure from the
  // plain text used in the previous test.
  bytes.resize(bytes.size() / 2);
  { std::ofstream(Drawing("1-01"), std::ios::binary | std::ios::trunc) << bytes; }
  std::string thumb;
  { std::ifstream in(Thumb("1-01"), std::ios::binary); thumb.assign(std::istreambuf_iterator<char>(in), {}); }
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::vector<std::string> reports;
  // The sink holds a reference to the local list, so it has to be taken off again before the test
  // ends.
  Diagnostics::SetSink([&reports](const std::string& line) { reports.push_back(line); });

  // Opened and left without colouring: both files stay as they were, and the reason is said.
  OpenPictureByCell(0);
  for (const Rgba32& p : screen->imgBase->texture()->GetPixels32())
    ASSERT_TRUE(p == DrawableTextureContainer::WHITE || p == DrawableTextureContainer::BLACK);
  Leave();
  // Comparing contents, not just existence, also catches a file that was written anew with a blank
  // picture.
  EXPECT_EQ(read(Drawing("1-01")), bytes);
  EXPECT_EQ(read(Thumb("1-01")), thumb);
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports[0].find("drawing: " + Drawing("1-01").string() + " is damaged"), std::string::npos) << reports[0];

  // Coloured and left: replaced as usual.
  OpenPictureByCell(0);
  FillWith({200, 40, 40, 255});
  Leave();
  Diagnostics::SetSink(nullptr);
  ErrorOr<Picture> saved = drawing_files::ReadPng(Drawing("1-01").string());
  ASSERT_TRUE(saved);
  // The second colour differs from the first, so an unchanged thumbnail would mean the old one had
  // been kept.
  EXPECT_NE(read(Thumb("1-01")), thumb);
}

TEST_F(DrawingSaveTest, APictureNameThatCouldLeaveTheFolderIsColouredButNeverSaved) {
  TexturePtr tex = Data::colorBundle()->LoadTexture("1-01");
  // The pixels go into a new texture because renaming the bundle's own would change the one other
  // cells and lookups share.
  TexturePtr odd = Texture2D::Create(tex->width(), tex->height());
  odd->SetPixels32(tex->GetPixels32());
  odd->Apply();
  odd->name = "../escape";
  // No thumbnail leads to this texture, so the test loads it directly and switches the two panels
  // by hand.
  screen->LoadImg(odd);
  screen->selectCell->SetActive(false);
  screen->editingCell->SetActive(true);
  Step();
  FillWith({200, 40, 40, 255});
  EXPECT_EQ(screen->urCount, 1);
  Leave();
  // Seen from drawSave, "../escape" points to the data folder itself, so that is where a stray
  // file would land. The next check shows that not even the folder was made.
  EXPECT_FALSE(fs::exists(dataDir / "escape.png"));
  EXPECT_FALSE(fs::exists(dataDir / "drawSave"));
}

// Each test starts with a coloured picture open, the option panel showing and the clock fixed, so
// the export's file name is known in advance.
class ExportTest : public DrawingSaveTest {
 protected:
  void SetUp() override {
    DrawingSaveTest::SetUp();
    screen->localTime = [] {
      std::tm t{};
      // std::tm counts years from 1900 and months from 0, so month 11 is December and the name
      // begins with 20231231.
      t.tm_year = 2023 - 1900;
      t.tm_mon = 11;
      t.tm_mday = 31;
      t.tm_hour = 23;
      t.tm_min = 59;
      t.tm_sec = 59;
      return t;
    };
    OpenPictureByCell(0);
    FillWith({250, 200, 0, 255});
    Tap(screen->btnOption);
  }
  fs::path ExportFile() const { return dataDir / "20231231-235959-1-01.png"; }
};

TEST_F(ExportTest, TheFrameIsLaidOverTheCentredDrawing) {
  const Texture2D& frame = *screen->screenCell->sprite()->texture;
  ASSERT_EQ(frame.width(), 1200);
  ASSERT_EQ(frame.height(), 1600);
  screen->SaveImage(false);
  // No frame has run since SaveImage, so the file must be written within the call; only the
  // hand-over waits for the flash.
  ASSERT_TRUE(fs::exists(ExportFile()));
  EXPECT_TRUE(PngcheckAccepts(ExportFile()));
  ErrorOr<Picture> out = drawing_files::ReadPng(ExportFile().string());
  ASSERT_TRUE(out);
  ASSERT_EQ(out->width, 1200);
  ASSERT_EQ(out->height, 1600);
  auto at = [&](int c, int r) { return out->pixels[static_cast<size_t>(r) * 1200 + c]; };
  // The frame's window is clear; inside it the drawing shows at columns 100..1099 and rows
  // 300..1299, and the window's margin around it stays transparent.
  ASSERT_EQ(frame.GetPixel32(600, 800).a, 0);
  // Centring a 1000-pixel square leaves (1200 - 1000) / 2 = 100 columns and (1600 - 1000) / 2 =
  // 300 rows on each side. The checks pair the outermost drawn pixels with their clear neighbours.
  for (int r : {300, 800, 1299}) {
    EXPECT_EQ(at(100, r).a, 255) << r;
    EXPECT_EQ(at(1099, r).a, 255) << r;
    EXPECT_EQ(at(99, r).a, 0) << r;
    EXPECT_EQ(at(1100, r).a, 0) << r;
  }
  EXPECT_EQ(at(600, 299).a, 0);
  EXPECT_EQ(at(600, 1300).a, 0);
  // Where the frame is opaque it covers the drawing.
  EXPECT_EQ(at(20, 800), frame.GetPixel32(20, 800));
  // The drawing's own pixels, scaled: the fill colour near the fill point.
  const int W = screen->texCont->getWidth(), H = screen->texCont->getHeight();
  // Multiplying before dividing matters in integers, as fillX / W alone would be 0. With W = 500,
  // fillX = 250 lands on column 100 + 500 = 600.
  const int c = 100 + fillX * 1000 / W, r = 300 + fillY * 1000 / H;
  EXPECT_EQ(at(c, r), (Color32{250, 200, 0, 255}));
}

TEST_F(ExportTest, TheGallerySaveComesAtTheFlashPeakAndThePopupAfterIt) {
  screen->SaveImage(false);
  EXPECT_TRUE(screen->fadeCell->activeSelf());
  // Half opacity after 0.25 s puts the peak at 0.5 s, so the gallery must still be empty here and
  // have its picture at 0.55 s.
  StepSeconds(0.25f);
  EXPECT_NEAR(screen->fadeFlash->color().a, 0.5f, 0.05f);
  EXPECT_TRUE(SimServices().photoGallery.calls.empty());
  StepSeconds(0.3f);
  ASSERT_EQ(SimServices().photoGallery.calls.size(), 1u);
  const auto& call = SimServices().photoGallery.calls[0];
  EXPECT_EQ(call.album, "AR BRAMKIN");
  EXPECT_EQ(call.fileName, "20231231-235959-1-01.png");
  std::ifstream in(ExportFile(), std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(call.bytes, bytes);
  EXPECT_FALSE(screen->optionCell->activeSelf());
  EXPECT_FALSE(screen->popObj);
  // 1.35 s in: the hold is over and the snapshot has shrunk for 0.35 s of its 0.5 s fade.
  StepSeconds(0.8f);
  const float shrink = screen->fadeBack->object()->transform().localScale().x;
  // The scale falls from 1 to 0.9 during the fade: 0.35 / 0.5 = 0.7 of the way gives 0.93, and the
  // matching alpha is (0.93 - 0.9) / 0.1 = 0.3.
  EXPECT_NEAR(shrink, 1 - 0.1f * 0.7f, 0.02f);
  // The snapshot fades with the same factor it shrinks by.
  EXPECT_NEAR(screen->fadeImage->color().a, (shrink - 0.9f) / 0.1f, 0.01f);
  // This reaches 1.65 s, past the end of the fade at 1.5 s.
  StepSeconds(0.3f);
  EXPECT_FALSE(screen->fadeCell->activeSelf());
  ASSERT_TRUE(screen->popObj);
  Object* text = Find(screen->popObj.get(), "txtPop");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetComponent<Text>()->text(), LocalizationManager::Current().Translate("UI_color_Saved"));
  EXPECT_TRUE(SimServices().shareSheet.calls.empty());
}

TEST_F(ExportTest, SharingHandsTheFileOverWithoutAPopupAndLeavingRemovesIt) {
  screen->SaveImage(true);
  StepSeconds(1.7f);
  ASSERT_EQ(SimServices().shareSheet.calls.size(), 1u);
  EXPECT_EQ(SimServices().shareSheet.calls[0].path, (dataDir / "20231231-235959-1-01.png").string());
  EXPECT_EQ(SimServices().shareSheet.calls[0].subject, "AR BRAMKIN");
  EXPECT_EQ(SimServices().shareSheet.calls[0].text, "");
  EXPECT_TRUE(SimServices().photoGallery.calls.empty());
  EXPECT_FALSE(screen->popObj);
  // The export must still exist after the hand-over, so it is only listed for deletion until the
  // screen is left.
  ASSERT_EQ(screen->deleteList.size(), 1u);
  EXPECT_TRUE(fs::exists(ExportFile()));
  Tap(screen->btnBack);  // the option panel closed at the flash peak, so this leaves the picture
  CanvasManager::StartUI(Enums::UI::main);
  Step(2);
  EXPECT_TRUE(ExportFiles().empty());
  // The drawing itself stays.
  EXPECT_TRUE(fs::exists(Drawing("1-01")));
}

TEST_F(ExportTest, ASheetThatCannotBeOpenedSaysSo) {
  SimServices().shareSheet.available = false;
  screen->SaveImage(true);
  StepSeconds(1.7f);
  // The attempt is recorded even though the sheet is unavailable, which shows the request got that
  // far.
  ASSERT_EQ(SimServices().shareSheet.calls.size(), 1u);
  bool told = false;
  // Popups already marked for destruction are skipped, so only a message still standing counts as
  // an answer.
  for (const auto& c : Data::canvasContainer()->object()->children())
    if (c->name == "PopupUI" && !c->pendingDestroy())
      for (Text* t : c->GetComponentsInChildren<Text>(true))
        told = told || t->text() == LocalizationManager::Current().Translate("UI_CannotShare");
  EXPECT_TRUE(told) << "the tap was left unanswered";
  // Rules out that the match above merely compared the untranslated key with itself.
  EXPECT_NE(LocalizationManager::Current().Translate("UI_CannotShare"), "UI_CannotShare");
}

TEST_F(ExportTest, LeavingTheScreenDuringTheFlashLeavesNoExportBehind) {
  screen->SaveImage(false);
  // At 0.2 s the export is on disk but the peak at 0.5 s, where the gallery would get it, is still
  // ahead.
  StepSeconds(0.2f);
  ASSERT_TRUE(fs::exists(ExportFile()));
  CanvasManager::StartUI(Enums::UI::main);
  Step(3);
  EXPECT_TRUE(ExportFiles().empty());
  // The flash stopped with the screen: nothing reached the gallery.
  EXPECT_TRUE(SimServices().photoGallery.calls.empty());
}

}  // namespace
}  // namespace arbook::test
