// The scan screen's lists, the scan record and the tracker rule on the real base scene.
#include <filesystem>
#include <fstream>

#include "content/asset_manager.h"
#include "platform/services/preferences.h"
#include "shell/canvas_manager.h"
#include "scan_screen_fixture.h"

namespace arbook::test {
namespace {

// Drives the scan screen by tapping its buttons and by calling it directly, then checks what it
// leaves behind: enabled page buttons, flags, the record on disk, the open containers, the music
// and the tracker. Each test starts the base scene, then opens the screen either as the scan view
// or, over the menu, as a book list. Recognised pages go in through LoadPage, as the AR layer
// would hand them over. Steps between an action and its check give the engine the frames in which
// screens open, close and update.
class ScanLists : public ScanScreenFixture {
 protected:
  // Returns the numbers of the tappable buttons in rising order, for whichever book was chosen
  // last. The cover button, btn_PageC, is not among them.
  std::vector<int> EnabledPages() {
    std::vector<int> enabled;
    for (int p = 1; p <= 9; ++p)
      if (PageButton("btn_Page" + std::to_string(p))->interactable()) enabled.push_back(p);
    return enabled;
  }
};

TEST_F(ScanLists, OnAFirstRunOnlyPageOneIsEnabledAndPlayAllAsksToScanEverything) {
  StartBase();
  // Checked before the screen opens, so the file found afterwards must come from opening it.
  ASSERT_FALSE(std::filesystem::exists(ScanController::ScanInfoPath()));
  ASSERT_NE(OpenScan(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(ScanController::ScanInfoPath()));
  for (int book = 1; book <= 3; ++book) {
    Tap("btn_List");
    Tap("btn_Book" + std::to_string(book));
    EXPECT_EQ(screen->lists.saveBook, book);
    EXPECT_TRUE(Find("listPage")->activeSelf());
    EXPECT_EQ(EnabledPages(), std::vector<int>{1}) << "book " << book;
    // One enabled page of nine does not amount to a complete book, which is why btn_PlayDef below
    // brings up the message instead of playing.
    EXPECT_FALSE(screen->lists.isAllPlay);
    EXPECT_FALSE(screen->lists.isAllRec);
    Tap("btn_CloseList");  // back to the book list
    EXPECT_TRUE(Find("listBook")->activeSelf());
    Tap("btn_CloseList");  // and away
    EXPECT_FALSE(Find("listCell")->activeSelf());
  }
  Tap("btn_List");
  Tap("btn_Book2");
  Tap("btn_PlayDef");
  EXPECT_TRUE(Find("enoughCell")->activeSelf());
  EXPECT_FALSE(Find("listCell")->activeSelf());
  EXPECT_EQ(Find("enoughTxt")->GetComponent<Text>()->text(), "Please scan all pages.");
  Tap("enoughClose");
  EXPECT_FALSE(Find("enoughCell")->activeSelf());
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"ScanUI"});
  EXPECT_FALSE(screen->playback.loadCor) << "nothing was loaded";
}

// The table calls PlayAllMessage with the language given outright; the second half goes through
// the buttons, where the language comes from the stored preference.
TEST_F(ScanLists, PlayAllMessagesFollowTheStoredLanguage) {
  struct Case {
    const char* lang;
    const char* def;
    const char* rec;
  } cases[] = {{"chn", "请扫描所有页面。", "请声音录下所有的页码。"},
               {"eng", "Please scan all pages.", "Please record all pages."},
               {"kor", "모든 페이지를 스캔해주세요.", "모든 페이지를 음성녹음 해주세요."},
               {"deu", "", ""},
               {"", "", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScanController::PlayAllMessage("btn_PlayDef", c.lang), c.def) << c.lang;
    EXPECT_EQ(ScanController::PlayAllMessage("btn_PlayRec", c.lang), c.rec) << c.lang;
  }
  // On the screen, with the font still English, the preference decides.
  StartBase();
  OpenScan();
  Text* message = Find("enoughTxt")->GetComponent<Text>();
  // Leftover text, so that the check after the tap shows the message was really rewritten.
  message->SetText("stale");
  // Not one of the languages with a text in the table above.
  Preferences::SetString("lang", "xx");
  Tap("btn_List");
  Tap("btn_Book1");
  Tap("btn_PlayRec");
  EXPECT_TRUE(Find("enoughCell")->activeSelf());
  EXPECT_EQ(message->text(), "");
  // Changed while the screen is open: the next tap must already use it, so the language cannot be
  // fixed when the screen opens.
  Preferences::SetString("lang", "kor");
  Tap("enoughClose");
  Tap("btn_List");
  Tap("btn_Book1");
  Tap("btn_PlayRec");
  EXPECT_EQ(message->text(), "모든 페이지를 음성녹음 해주세요.");
}

TEST_F(ScanLists, NinePagesRecognisedWhileLoggedInEnableTheWholeBook) {
  StartBase();
  OpenScan();
  // Set before the first load, because pages recognised while logged out are not marked.
  Data::data()->b_IsLogined = true;
  for (int p = 1; p <= 9; ++p) {
    screen->LoadPage("BK02_0" + std::to_string(p), false, Target("BK02_0" + std::to_string(p)));
    Step(2);
  }
  screen->Close();
  EXPECT_TRUE(Scanned(RecordOnDisk(), 2, 9));
  // Page 2 is the one to ask about, as page 1 of each book is marked from the start.
  EXPECT_FALSE(Scanned(RecordOnDisk(), 1, 2));
  screen->List();
  Step();
  Tap("btn_Book2");
  EXPECT_EQ(EnabledPages(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(screen->lists.isAllPlay);
  EXPECT_FALSE(screen->lists.isAllRec);
  // Eight recordings are not enough.
  for (int p = 1; p <= 8; ++p) WriteRecording("BK02_0" + std::to_string(p));
  // The flags are worked out when a book is selected, so a recording written afterwards counts
  // only once BookSelected runs again.
  screen->BookSelected(2);
  EXPECT_FALSE(screen->lists.isAllRec);
  WriteRecording("BK02_09");
  screen->BookSelected(2);
  EXPECT_TRUE(screen->lists.isAllRec);
  EXPECT_TRUE(screen->lists.isAllPlay);
  // The other books are untouched.
  screen->BookSelected(1);
  EXPECT_EQ(EnabledPages(), std::vector<int>{1});
}

TEST_F(ScanLists, RecognisingAMarkedPageAgainDoesNotWriteTheRecord) {
  StartBase();
  OpenScan();
  Data::data()->b_IsLogined = true;
  screen->LoadPage("BK01_03", false, Target("BK01_03"));
  Step(2);
  ASSERT_TRUE(Scanned(RecordOnDisk(), 1, 3));
  // With the file gone, any write during the second load would show as the file coming back.
  std::filesystem::remove(ScanController::ScanInfoPath());
  screen->LoadPage("BK01_03", false, Target("BK01_03"));
  Step(2);
  EXPECT_FALSE(std::filesystem::exists(ScanController::ScanInfoPath())) << "the record was written again";
  // A page not marked yet writes it.
  screen->LoadPage("BK01_04", false, Target("BK01_04"));
  Step(2);
  // Page 3 is in the new file although the old one was deleted, so the record is written from what
  // is held in memory.
  EXPECT_TRUE(Scanned(RecordOnDisk(), 1, 3));
  EXPECT_TRUE(Scanned(RecordOnDisk(), 1, 4));
}

TEST_F(ScanLists, PagesRecognisedWhileLoggedOutPlayButAreNotMarked) {
  StartBase();
  OpenScan();
  ASSERT_FALSE(Data::isLogined());
  screen->LoadPage("BK03_06", false, Target("BK03_06"));
  Step(2);
  EXPECT_TRUE(Find("playCell")->activeSelf());
  EXPECT_TRUE(Player()->isPlaying());
  EXPECT_EQ(screen->playback.playInfo.at(0).pageName, "BK03_06");
  EXPECT_FALSE(Scanned(RecordOnDisk(), 3, 6));
  // The copy in memory must stay unmarked too, or the next write of the record would carry the
  // page to disk.
  EXPECT_FALSE(Scanned(Data::bookInfo(), 3, 6));
}

TEST_F(ScanLists, AnUnreadableRecordIsReplacedByANewOne) {
  StartBase();
  std::filesystem::create_directories(dataDir / "Data");
  {
    std::ofstream out(ScanController::ScanInfoPath(), std::ios::binary);
    out << "not a scan record at all";
  }
  OpenScan();
  const auto books = RecordOnDisk();
  ASSERT_EQ(books.size(), 3u);
  for (const BookInfo& b : books) {
    ASSERT_EQ(b.infos.size(), 9u);
    // The replacement equals a first run: three books of nine pages, 27 entries, with page 1 of
    // each marked and the other 24 not.
    for (const PageInfo& p : b.infos) EXPECT_EQ(p.isScanned, p.page == 1);
  }
}

TEST_F(ScanLists, InListModeClosingReturnsToTheMenuWithItsMusic) {
  StartBase();
  Step(2);
  AudioSource* music = Data::soundSource();
  ASSERT_TRUE(music->isPlaying()) << "the menu plays its music";
  ASSERT_NE(OpenBookList(), nullptr);
  EXPECT_TRUE(screen->lists.listShow);
  EXPECT_TRUE(Find("listBook")->activeSelf());
  EXPECT_FALSE(Find("mainCell")->activeSelf());
  // In list mode the menu stays open beneath the scan screen, so closing the list can uncover it
  // with its music still playing.
  EXPECT_EQ(ContainerNames(), (std::vector<std::string>{"MainUI", "ScanUI"}));
  // The same button on the book list only hides the list in the scan view; in list mode it closes
  // the whole screen.
  Tap("btn_CloseList");
  Step();
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"MainUI"});
  EXPECT_TRUE(music->isPlaying());

  // The message closes the list mode screen too.
  OpenBookList();
  Tap("btn_Book3");
  Tap("btn_PlayDef");
  Tap("enoughClose");
  Step();
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"MainUI"});
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(ScanLists, InListModeChoosingAPageDestroysTheMenuAndStopsTheMusic) {
  StartBase();
  Step(2);
  AudioSource* music = Data::soundSource();
  ASSERT_TRUE(music->isPlaying());
  ASSERT_NE(OpenBookList(), nullptr);
  Tap("btn_Book1");
  // On a first run page 1 is the only page button that can be tapped.
  Tap("btn_Page1");
  Step();
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"ScanUI"});
  EXPECT_FALSE(music->isPlaying());
  // The clip is let go as well, not just stopped.
  EXPECT_EQ(music->clip(), nullptr);
  EXPECT_FALSE(screen->lists.listShow);
  EXPECT_TRUE(Find("playCell")->activeSelf());
  EXPECT_EQ(screen->playback.playInfo.at(0).pageName, "BK01_01");
}

TEST_F(ScanLists, TheCoverButtonLoadsTheCoverWithoutTheMovieFlag) {
  StartBase();
  OpenScan();
  Tap("btn_List");
  Tap("btn_Book2");
  Tap("btn_PageC");
  Step();
  // The cover counts as page 0, which gives the name BK02_00 and the stage call Open 0.
  EXPECT_EQ(screen->lists.savePage, 0);
  EXPECT_EQ(screen->playback.charName, "BK02_00");
  EXPECT_EQ(stage.calls, std::vector<std::string>{"Open 0"});
  EXPECT_FALSE(PageLoader::isMoviePlay);
  EXPECT_FALSE(Find("mainCell")->activeSelf()) << "the stage is over the scan view";
  // A page chosen before any load on this screen keeps the flag through its load.
  screen->List();
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"ScanUI"}) << "the list closes the stage";
  Step();
  Tap("btn_Book2");
  Tap("btn_Page1");
  EXPECT_TRUE(PageLoader::isMoviePlay);
}

TEST_F(ScanLists, CharacterButtonsLoadTheirCharacters) {
  StartBase();
  OpenScan();
  // The order matters: the position gives both the name and the stage number. Vesper at 0 is
  // BK_CHA_01 and Open 4, Pella at 5 is BK_CHA_06 and Open 9.
  const char* cast[] = {"Vesper", "Tobbin", "Moss", "Rusk", "Dumdum", "Pella"};
  for (int i = 0; i < 6; ++i) {
    screen->List();  // closes the stage the last button opened
    Step();
    Tap(std::string("btn_Chara") + cast[i]);
    EXPECT_EQ(screen->playback.charName, "BK_CHA_0" + std::to_string(i + 1));
    EXPECT_FALSE(Find("listCell")->activeSelf());
  }
  EXPECT_EQ(stage.calls, (std::vector<std::string>{"Open 4", "Open 5", "Open 6", "Open 7", "Open 8", "Open 9"}));
}

// Each change is followed by at least one step before the tracker is read, since the screen sets
// it as frames run. List and playback turn it off; closing either turns it on again.
TEST_F(ScanLists, TheTrackerRunsOnlyOverTheBareScanView) {
  StartBase();
  OpenScan();
  Step();
  EXPECT_TRUE(AssetManager::GetTrackerState());
  Tap("btn_List");
  Step();
  EXPECT_FALSE(AssetManager::GetTrackerState());
  Tap("btn_CloseList");
  Step();
  EXPECT_TRUE(AssetManager::GetTrackerState());
  screen->LoadPage("BK01_01", false, nullptr);
  Step();
  EXPECT_FALSE(AssetManager::GetTrackerState());
  screen->Close();
  Step();
  EXPECT_TRUE(AssetManager::GetTrackerState());
  // A stage over the screen keeps it running.
  screen->LoadPage("BK01_00", false, Target("BK01_00"));
  // Switched off by hand, so finding it on after one step proves the screen itself turned it back
  // on.
  AssetManager::ActivateTracker(false);
  Step();
  EXPECT_TRUE(AssetManager::GetTrackerState());
  // Leaving the screen stops it.
  CanvasManager::StartUI(Enums::UI::main);
  Step(2);
  EXPECT_FALSE(AssetManager::GetTrackerState());
}

TEST_F(ScanLists, WithTheCautionScreenOpenTheTrackerIsLeftAlone) {
  // Both are set before the base scene starts; the caution screen then opens over the scan screen,
  // as the container check confirms.
  Preferences::SetInt("InfoScreens", 0);
  Preferences::SetInt("TodayScreens", 0);
  StartBase();
  OpenScan();
  ASSERT_EQ(ContainerNames(), (std::vector<std::string>{"ScanUI", "InfoUI"}));
  // Both states are tried and held for three frames, so a screen that forced the tracker either
  // way would be caught.
  for (bool state : {true, false, true}) {
    AssetManager::ActivateTracker(state);
    Step(3);
    EXPECT_EQ(AssetManager::GetTrackerState(), state);
  }
  // Closing the caution screen hands the tracker back to the scan view.
  AssetManager::ActivateTracker(false);
  Tap(Find(Data::canvasContainer()->object(), "btn_Back"));
  Step(2);
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"ScanUI"});
  EXPECT_TRUE(AssetManager::GetTrackerState());
}

TEST_F(ScanLists, ToColorOpensTheChosenBooksColouringPage) {
  StartBase();
  OpenScan();
  Tap("btn_List");
  Tap("btn_Book3");
  Tap("btn_ToColoring");
  Step(2);
  // ColorUI is the one container left, so it has replaced the scan screen rather than opened over
  // it.
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"ColorUI"});
}

TEST_F(ScanLists, HomeStopsPlaybackAndReturnsToTheMenu) {
  StartBase();
  OpenScan();
  screen->LoadPage("BK01_02", false, nullptr);
  Step(2);
  ASSERT_TRUE(Player()->isPlaying());
  screen->Home();
  // Playback must have stopped by the time Home returns, before any frame runs; the change of
  // screens is checked two frames later.
  EXPECT_FALSE(Player()->isPlaying());
  Step(2);
  EXPECT_EQ(ContainerNames(), std::vector<std::string>{"MainUI"});
}

}  // namespace
}  // namespace arbook::test
