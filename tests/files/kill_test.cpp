// The app killed at random moments while it saves drawings, records pages and marks pages as
// recognised, then started again, a bounded number of times on one data folder: after every
// kill each of its files is the one before or a complete new one, and after every restart no
// temporary file of an interrupted write remains.
#include <gtest/gtest.h>

#include <random>

#include "files/app_runs.h"
#include "platform/engine/atomic_file.h"
#include "platform/media/picture_header.h"
#include "platform/media/wav.h"
#include "platform/services/preferences.h"
#include "scan/scan_record_codec.h"

namespace arbook::test {
namespace {

using namespace app_runs;

constexpr int kKills = 12;

// Records pages 2 to 4 of book 1 (marking them, as the reader is logged in), then colours and
// leaves picture 2-05 four times, each a file write or several.
std::string BusyScript() {
  std::string s =
      "until //MainUI exists 60\nframes 2\ntap //btn_Scan\nuntil //ScanUI exists\nuntil //InfoUI exists\n"
      "tap //InfoUI//btn_Back\nuntil //InfoUI missing\nframes 2\nmic sine 440\n";
  for (int page = 2; page <= 4; ++page) {
    const std::string name = "BK01_0" + std::to_string(page);
    s += "target " + name + " 3\nuntil //ScanUI/playCell active\ntap //ScanUI/playCell\ntap //btn_PosMid\nframes 2\n"
         "wait 6\ntap //ScanUI/playCell\ntap //btn_Close\nframes 3\ntarget " + name + " 0\nframes 2\n";
  }
  s += "tap //ScanUI//btn_Home\nuntil //MainUI exists\nframes 2\ntap //btn_Color\nuntil //ColorUI exists\nframes 2\n"
       "tap //bookCell/#1\nframes 1\n";
  for (int round = 0; round < 4; ++round) {
    s += "tap //displayCell/#4\nframes 1\ntap //color" + std::to_string(round + 1) + "\ntapxy 540 " +
         std::to_string(553 + 200 * round) + "\nframes 1\ntap //btnBack\nframes 2\n";
  }
  return s;
}

bool CompletePng(const std::string& b) {
  static const std::string kEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  const auto h = picture_header::Parse({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
  return h && h->format == picture_header::Format::png && b.size() > 12 && b.compare(b.size() - 12, 12, kEnd) == 0;
}

bool CompleteWav(const std::string& b) {
  const auto h = ParseWavHeader({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
  return h && h->dataOffset + h->dataBytes == b.size();
}

// Whether a file of the app, as found after a kill, is a whole file of its kind.
bool Whole(const std::string& rel, const std::string& bytes) {
  if (rel == "prefs") {
    std::map<std::string, Preferences::Value> values;
    return Preferences::Parse(bytes, values);
  }
  if (rel == "Data/scanInfo") return DecodeScanRecord(bytes).has_value();
  if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".png") == 0) return CompletePng(bytes);
  if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".wav") == 0) return CompleteWav(bytes);
  return false;
}

TEST(KilledWhileWriting, EveryFileIsTheOldOrANewOneAndNoTemporaryFileOutlivesARestart) {
  const fs::path work = fs::temp_directory_path() / ("killed_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  ::setenv("ARBOOK_KEY_FILE", (work / "keys" / "device.key").c_str(), 1);
  const fs::path data = work / "data";
  {
    Server server(ARBOOK_SERVER_PROGRAM, ARBOOK_DEMO_DIR, work);
    ASSERT_FALSE(server.address().empty()) << ReadText(work / "server.log");
    std::ofstream(work / "populate.txt") << kPopulateScript;
    Process populate({ARBOOK_HEADLESS_PROGRAM, "--data", data.string(), "--content-url", server.url(), "--account-url",
                      server.url(), (work / "populate.txt").string()},
                     work / "populate.log");
    ASSERT_EQ(populate.Wait(std::chrono::seconds(90)), 0) << ReadText(work / "populate.log");
  }
  // Every run marks the same three pages again: the record is put back before each.
  const std::string firstRecord = ReadText(data / "Data" / "scanInfo");
  auto unmarkPages = [&] { std::ofstream(data / "Data" / "scanInfo", std::ios::binary | std::ios::trunc) << firstRecord; };
  std::ofstream(work / "busy.txt") << BusyScript();
  std::ofstream(work / "start.txt") << "until //MainUI exists 60\nframes 2\n";
  const std::vector<std::string> busy = {ARBOOK_HEADLESS_PROGRAM, "--data", data.string(), "--offline",
                                         (work / "busy.txt").string()};
  const std::vector<std::string> start = {ARBOOK_HEADLESS_PROGRAM, "--data", data.string(), "--offline", "--verbose",
                                          (work / "start.txt").string()};

  // One whole run first: the script holds, and its length bounds the moments of the kills.
  unmarkPages();
  const auto began = std::chrono::steady_clock::now();
  {
    Process whole(busy, work / "whole.log");
    ASSERT_EQ(whole.Wait(std::chrono::seconds(120)), 0) << ReadText(work / "whole.log");
  }
  const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);

  std::mt19937 rng(2024);
  int leftoversSeen = 0;
  EXPECT_NE(ReadText(data / "Data" / "scanInfo"), firstRecord) << "the whole run marked no page";
  for (int kill = 0; kill < kKills; ++kill) {
    unmarkPages();
    const std::map<std::string, Entry> before = Snapshot(data);
    const auto at = std::chrono::milliseconds(200 + rng() % std::max<long long>(1, length.count()));
    {
      Process app(busy, work / "killed.log");
      std::this_thread::sleep_for(at);
      app.Kill();
    }
    const std::map<std::string, Entry> after = Snapshot(data);
    for (const auto& [rel, entry] : after) {
      const std::string name = fs::path(rel).filename().string();
      if (IsAtomicWriteTempName(name)) {
        ++leftoversSeen;
        continue;
      }
      if (entry.type != fs::file_type::regular) continue;
      auto old = before.find(rel);
      if (old != before.end() && old->second == entry) continue;
      EXPECT_TRUE(Whole(rel, entry.bytes)) << "kill " << kill << " after " << at.count() << " ms: " << rel
                                           << " is neither the old file nor a whole new one (" << entry.bytes.size()
                                           << " bytes)";
    }
    for (const auto& [rel, entry] : before)
      if (!IsAtomicWriteTempName(fs::path(rel).filename().string()) && !after.count(rel) &&
          rel.rfind("drawSave/", 0) != 0)
        ADD_FAILURE() << "kill " << kill << ": " << rel << " went missing";

    Process restart(start, work / "restart.log");
    ASSERT_EQ(restart.Wait(std::chrono::seconds(60)), 0) << ReadText(work / "restart.log");
    for (const auto& [rel, entry] : Snapshot(data))
      EXPECT_FALSE(IsAtomicWriteTempName(fs::path(rel).filename().string()))
          << "kill " << kill << ": " << rel << " remains after the restart";
  }
  // Not asserted (where a kill lands is chance), but shown: how many leftovers the restarts
  // had to remove.
  std::cout << "temporary files found after " << kKills << " kills: " << leftoversSeen << "\n";
  fs::remove_all(work);
}

}  // namespace
}  // namespace arbook::test
