// Every file the app keeps, damaged in every way a file gets damaged, under a data folder the
// app populated itself: the app starts, the screen that uses the file opens, the file reads
// as missing (said on the diagnostics channel) or, for the bundles, is fetched again, a
// drawing or thumbnail it cannot read stays as it was, and every other file is unchanged.
// Runs without root's power to read any file, so that "unreadable" is real.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <random>

#include "files/app_runs.h"
#include "platform/engine/atomic_file.h"

namespace arbook::test {
namespace {

using namespace app_runs;

enum class Damage { empty, cut, random, flipped, unreadable, directory, fifo, oversized };
constexpr Damage kDamages[] = {Damage::empty,      Damage::cut,       Damage::random, Damage::flipped,
                               Damage::unreadable, Damage::directory, Damage::fifo,   Damage::oversized};

const char* Name(Damage d) {
  switch (d) {
    case Damage::empty: return "empty";
    case Damage::cut: return "cut";
    case Damage::random: return "random";
    case Damage::flipped: return "flipped";
    case Damage::unreadable: return "unreadable";
    case Damage::directory: return "directory";
    case Damage::fifo: return "fifo";
    case Damage::oversized: return "oversized";
  }
  return "?";
}

enum class Kind { prefs, nrbf, text, png, wav, bundle };

// What the app must do with the damaged file afterwards.
enum class After {
  readAsMissing,  // read as missing; the app may write a new one in its place
  keptAsItWas,    // never removed or replaced by opening and leaving
  fetchedAgain,   // the bundle is the server's again
};

struct KeptFile {
  const char* rel;
  Kind kind;
  const char* script;   // the screen that uses the file
  const char* intact;   // expectations that hold with the file intact...
  const char* damaged;  // ...and with it read as missing
  const char* diag;     // the start of the diagnostics line that says so
  After after;
  bool online;
};

constexpr const char* kMenu = "until //MainUI exists 60\nframes 2\n";
constexpr const char* kScan =
    "until //MainUI exists 60\nframes 2\ntap //btn_Scan\nuntil //ScanUI exists\nuntil //InfoUI exists\n"
    "tap //InfoUI//btn_Back\nuntil //InfoUI missing\nframes 2\n";
constexpr const char* kBookList = "tap //ScanUI//btn_List\nframes 2\ntap //ScanUI//btn_Book2\nframes 2\nexpect //ScanUI//listPage active\n";
constexpr const char* kPage = "target BK02_05 3\nuntil //ScanUI/playCell active\nframes 10\n";
constexpr const char* kLogin = "until //MainUI exists 60\nuntil //loginTemp missing 5\nframes 2\ntap //btn_Login\nuntil //LoginUI exists\nframes 2\n";
constexpr const char* kColouringGrid =
    "until //MainUI exists 60\nframes 2\ntap //btn_Color\nuntil //ColorUI exists\nframes 2\ntap //bookCell/#1\nframes 2\n"
    "expect //displayCell/#4 active\n";
constexpr const char* kColouring =
    "until //MainUI exists 60\nframes 2\ntap //btn_Color\nuntil //ColorUI exists\nframes 2\ntap //bookCell/#1\nframes 1\n"
    "tap //displayCell/#4\nframes 1\nexpect //ColorUI/editingCell active\ntap //btnBack\nframes 2\n"
    "expect //ColorUI/selectCell active\n";

std::string Cat(std::initializer_list<const char*> parts) {
  std::string s;
  for (const char* p : parts) s += p;
  return s;
}

const std::vector<KeptFile>& KeptFiles() {
  static const std::string scan = Cat({kScan, kBookList}), page = Cat({kScan, kPage});
  static const std::vector<KeptFile> files = {
      {"prefs", Kind::prefs, kMenu, "expect pref UsedID mina01\n", "", "diag: preferences:",
       After::readAsMissing, false},
      {"Data/scanInfo", Kind::nrbf, scan.c_str(), "expect //btn_Page5 interactable\n", "expect //btn_Page5 noninteractable\n",
       "diag: scan record:", After::readAsMissing, false},
      {"Data/offlineInfo", Kind::text, kLogin, "expect //infoCell active\n", "expect //loginCell active\n",
       "diag: offline record:", After::readAsMissing, false},
      {"drawSave/2-05.png", Kind::png, kColouring, "", "", "diag: drawing:", After::keptAsItWas, false},
      {"drawSave/thumb_2-05.png", Kind::png, kColouringGrid, "", "", "diag: thumbnail:", After::keptAsItWas, false},
      {"record/BK02/BK02_05.wav", Kind::wav, page.c_str(), "expect //btn_PosRight interactable\n",
       "expect //btn_PosRight noninteractable\n", "diag: recording:", After::keptAsItWas, false},
      {"asset/ARColoring_BK", Kind::bundle, kColouring, "", "", "", After::fetchedAgain, true},
      {"asset/Video_BK", Kind::bundle, page.c_str(), "", "", "", After::fetchedAgain, true},
  };
  return files;
}

void Flip(const fs::path& p, std::size_t at) {
  std::string b = ReadText(p);
  b[at] = static_cast<char>(~b[at]);
  std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
}

void Patch32(const fs::path& p, std::size_t at, std::uint32_t v, bool bigEndian) {
  std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(at));
  for (int i = 0; i < 4; ++i) f.put(static_cast<char>(v >> (8 * (bigEndian ? 3 - i : i))));
}

void Apply(Damage d, const KeptFile& file, const fs::path& p) {
  const std::uintmax_t size = fs::file_size(p);
  switch (d) {
    case Damage::empty: fs::resize_file(p, 0); break;
    case Damage::cut: fs::resize_file(p, size / 2); break;
    case Damage::random: {
      std::mt19937 rng(static_cast<unsigned>(size));
      std::string b(size, '\0');
      for (char& c : b) c = static_cast<char>(rng());
      std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
      break;
    }
    case Damage::flipped:
      // A PNG's chunks carry checksums, so a byte in the middle is found; the other formats
      // have none, so the byte is one of the header's.
      Flip(p, file.kind == Kind::png ? size / 2 : 10);
      break;
    case Damage::unreadable: fs::permissions(p, fs::perms::none); break;
    case Damage::directory:
      // A folder holding a file of someone's is never the app's to remove; an empty one in a
      // bundle's place is (else the bundle could never be stored again).
      fs::remove(p);
      fs::create_directory(p);
      if (file.kind != Kind::bundle) std::ofstream(p / "inside") << "not the app's";
      break;
    case Damage::fifo:
      fs::remove(p);
      ::mkfifo(p.c_str(), 0644);
      break;
    case Damage::oversized:
      // The header claims a huge picture or recording, and the file is a sparse gigabyte.
      if (file.kind == Kind::png) {
        Patch32(p, 16, 100000, true);
        Patch32(p, 20, 100000, true);
      } else if (file.kind == Kind::wav) {
        Patch32(p, 40, 0xFFFFFF00u, false);
      }
      fs::resize_file(p, std::uintmax_t{1} << 30);
      break;
  }
}

class FileDamage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work = fs::temp_directory_path() / ("file_damage_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    ::setenv("ARBOOK_KEY_FILE", (work / "keys" / "device.key").c_str(), 1);
    server = std::make_unique<Server>(ARBOOK_SERVER_PROGRAM, ARBOOK_DEMO_DIR, work);
    std::ofstream(work / "populate.txt") << kPopulateScript;
    Process populate({ARBOOK_HEADLESS_PROGRAM, "--data", (work / "template").string(), "--content-url", server->url(),
                      "--account-url", server->url(), (work / "populate.txt").string()},
                     work / "populate.log");
    populated = populate.Wait(std::chrono::seconds(90)) == 0;
  }
  static void TearDownTestSuite() {
    server.reset();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, ec);
    fs::remove_all(work, ec);
  }

  // One run of the app on a copy of the populated folder with one file damaged; "" when
  // everything held, otherwise what did not.
  static std::string RunCase(const KeptFile& file, std::optional<Damage> damage, int index) {
    const fs::path dir = work / ("case" + std::to_string(index));
    const fs::path data = dir / "data";
    fs::create_directories(dir);
    fs::copy(work / "template", data, fs::copy_options::recursive);
    const fs::path target = data / file.rel;
    if (damage) Apply(*damage, file, target);
    std::map<std::string, Entry> before = Snapshot(data);
    const Entry damagedBefore = EntryAt(target);
    before.erase(file.rel);

    // A cut recording still holds its first samples, which play.
    const bool cutRecording = file.kind == Kind::wav && damage == Damage::cut;
    const std::string script = std::string(file.script) + (damage && !cutRecording ? file.damaged : file.intact);
    std::ofstream(dir / "check.txt") << script;
    std::vector<std::string> argv = WithoutReadOverride();
    for (const std::string& a : {std::string(ARBOOK_HEADLESS_PROGRAM), std::string("--data"), data.string(),
                                 std::string("--verbose")})
      argv.push_back(a);
    if (file.online) {
      for (const std::string& a : {std::string("--content-url"), server->url(), std::string("--account-url"), server->url()})
        argv.push_back(a);
    } else {
      argv.push_back("--offline");
    }
    argv.push_back((dir / "check.txt").string());
    Process app(argv, dir / "output");
    const int status = app.Wait(std::chrono::seconds(60));
    const std::string output = ReadText(dir / "output");

    std::ostringstream problems;
    if (status != 0) problems << "exit status " << status << " (-1: killed after 60 s)\n";
    if (damage && *file.diag && !cutRecording && output.find(std::string(file.diag) + " ") == std::string::npos)
      problems << "no \"" << file.diag << "\" line\n";
    if (output.find("ERROR: AddressSanitizer") != std::string::npos || output.find("runtime error") != std::string::npos)
      problems << "a sanitizer report\n";

    std::map<std::string, Entry> after = Snapshot(data);
    const Entry damagedAfter = EntryAt(target);
    after.erase(file.rel);
    for (const auto& [rel, entry] : after)
      if (IsAtomicWriteTempName(fs::path(rel).filename().string())) problems << "a temporary file remains: " << rel << "\n";
    // A file the app replaced in one piece, or wrote while reading it as missing, is the
    // damaged file's own business; every other path must be exactly as before.
    for (const auto& [rel, entry] : before) {
      auto it = after.find(rel);
      if (it == after.end())
        problems << rel << " went missing\n";
      else if (!(it->second == entry))
        problems << rel << " changed\n";
    }
    for (const auto& [rel, entry] : after)
      if (!before.count(rel)) problems << rel << " appeared\n";
    if (damage) {
      switch (file.after) {
        case After::readAsMissing: break;
        case After::keptAsItWas:
          if (!(damagedAfter == damagedBefore)) problems << file.rel << " was removed or replaced\n";
          break;
        case After::fetchedAgain:
          if (!(damagedAfter == EntryAt(fs::path(ARBOOK_DEMO_DIR) / "bk" / fs::path(file.rel).filename())))
            problems << file.rel << " is not the server's bundle afterwards\n";
          break;
      }
    }
    std::string text = problems.str();
    if (!text.empty()) {
      text = std::string(file.rel) + " " + (damage ? Name(*damage) : "intact") + ":\n" + text;
      std::istringstream lines(output);
      std::string line;
      int n = 0;
      while (std::getline(lines, line) && n < 12)
        if (line.rfind("diag:", 0) == 0 || line.rfind("FAIL", 0) == 0) {
          text += "  | " + line + "\n";
          ++n;
        }
    } else {
      std::error_code ec;
      for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, ec);
      fs::remove_all(dir, ec);
    }
    return text;
  }

  static inline fs::path work;
  static inline std::unique_ptr<Server> server;
  static inline bool populated = false;
};

TEST_F(FileDamage, EveryKeptFileInEveryDamageLeavesTheAppWhole) {
  ASSERT_FALSE(server->address().empty()) << ReadText(work / "server.log");
  ASSERT_TRUE(populated) << ReadText(work / "populate.log");
  if (::geteuid() == 0) {
    // The prefix must really take root's override away, or "unreadable" would be read.
    std::ofstream(work / "locked") << "x";
    fs::permissions(work / "locked", fs::perms::none);
    std::vector<std::string> argv = WithoutReadOverride();
    argv.insert(argv.end(), {"cat", (work / "locked").string()});
    Process cat(argv, work / "cat.log");
    ASSERT_NE(cat.Wait(std::chrono::seconds(10)), 0) << "setpriv did not take the read override away";
  }

  struct Job {
    const KeptFile* file;
    std::optional<Damage> damage;
  };
  std::vector<Job> jobs;
  for (const KeptFile& f : KeptFiles()) {
    jobs.push_back({&f, std::nullopt});
    for (Damage d : kDamages) jobs.push_back({&f, d});
  }
  std::vector<std::string> problems(jobs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  const unsigned threads = std::max(2u, std::min(6u, std::thread::hardware_concurrency() / 2));
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < jobs.size(); i = next++) problems[i] = RunCase(*jobs[i].file, jobs[i].damage, static_cast<int>(i));
    });
  for (std::thread& w : workers) w.join();
  int failed = 0;
  for (const std::string& p : problems)
    if (!p.empty()) {
      ADD_FAILURE() << p;
      ++failed;
    }
  EXPECT_EQ(failed, 0) << "of " << jobs.size() << " runs";
}

}  // namespace
}  // namespace arbook::test
