#pragma once
// Running the built programs for the file tables: a process with a time limit and its output
// in a file, the account and content server on a free port, a data folder populated by the
// app itself (logged in, a page recognised and recorded, a drawing saved), and a snapshot of
// every file under a folder to compare before and after.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace arbook::test::app_runs {

namespace fs = std::filesystem;

// A started process; Wait gives its exit status, or -1 when it was killed at the limit.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const fs::path& output) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
      }
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { Kill(); }

  pid_t pid() const { return pid_; }
  int Wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
      int status = 0;
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() > until) {
        Kill();
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// arbook-server with the demo content on a free port of 127.0.0.1.
class Server {
 public:
  Server(const std::string& program, const std::string& content, const fs::path& work) {
    log_ = work / "server.log";
    process_ = std::make_unique<Process>(
        std::vector<std::string>{program, "--host", "127.0.0.1", "--port", "0", "--content", content, "--db",
                                 (work / "accounts.db").string(), "--verify-on-register", "--cheap-hash"},
        log_);
    for (int i = 0; i < 500 && address_.empty(); ++i) {
      const std::string text = ReadText(log_);
      const auto at = text.find("listening on ");
      if (at != std::string::npos && text.find('\n', at) != std::string::npos)
        address_ = text.substr(at + 13, text.find('\n', at) - at - 13);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  const std::string& address() const { return address_; }
  std::string url() const { return "http://" + address_ + "/"; }

 private:
  fs::path log_;
  std::unique_ptr<Process> process_;
  std::string address_;
};

// Registers and logs in, recognises and records page 5 of book 2, colours picture 2-05.
inline const char* kPopulateScript = R"(until /Data exists 60
until /SplashManager missing 5
select //langDrop 0
tap //btn_Login
until //LoginUI exists
frames 2
tap //loginCell//btn_lRegister
until //registerCell active
type //registerCell//fld_ID mina01
type //registerCell//fld_PW Open Sesame 9
type //registerCell//fld_Name Mina Park
type //registerCell//fld_Email mina@example.org
tap //registerCell//btn_rRegister
until //loginCell//txt_LoginError text Register Success
type //loginCell//fld_ID mina01
type //loginCell//fld_PW Open Sesame 9
tap //loginCell//btn_lLogin
until //infoCell active
tap //btn_Home
until //MainUI exists
frames 2
tap //btn_Scan
until //ScanUI exists
until //InfoUI exists
tap //InfoUI//btn_Back
until //InfoUI missing
frames 2
mic sine 440
target BK02_05 3
until //ScanUI/playCell active
tap //ScanUI/playCell
tap //btn_PosMid
frames 2
expect //btn_PosMid image recordStopSP
until file record/BK02/BK02_05.wav exists 10
tap //ScanUI/playCell
tap //btn_Close
frames 3
expect file Data/scanInfo exists
tap //ScanUI//btn_Home
until //MainUI exists
frames 2
tap //btn_Color
until //ColorUI exists
frames 2
tap //bookCell/#1
frames 1
tap //displayCell/#4
frames 1
tap //color4
tapxy 540 1242
frames 1
tap //btnBack
frames 2
expect file drawSave/2-05.png exists
expect file drawSave/thumb_2-05.png exists
)";

// What is at a path: its type and, for a regular file, its bytes.
struct Entry {
  fs::file_type type = fs::file_type::none;
  std::string bytes;
  bool operator==(const Entry&) const = default;
};

inline Entry EntryAt(const fs::path& p) {
  Entry e;
  std::error_code ec;
  e.type = fs::symlink_status(p, ec).type();
  if (e.type == fs::file_type::regular) e.bytes = ReadText(p);
  return e;
}

// Every file and folder under root by its path relative to root.
inline std::map<std::string, Entry> Snapshot(const fs::path& root) {
  std::map<std::string, Entry> all;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root).string();
    Entry e;
    e.type = it->symlink_status().type();
    if (e.type == fs::file_type::regular) {
      // A sparse gigabyte is compared by its size alone.
      e.bytes = fs::file_size(it->path()) > (64u << 20) ? "size " + std::to_string(fs::file_size(it->path()))
                                                         : ReadText(it->path());
      // Every start sets "TodayScreens" back to 0; the rest of the preferences must stay.
      if (rel == "prefs") {
        std::istringstream lines(e.bytes);
        std::string line, kept;
        while (std::getline(lines, line))
          if (line.rfind("i\tTodayScreens\t", 0) != 0 && line.rfind("end\t", 0) != 0) kept += line + "\n";
        e.bytes = kept;
      }
    }
    if (e.type == fs::file_type::directory && rel != "." ) {
      std::error_code pe;
      // A folder made unreadable is not walked.
      if ((fs::status(it->path(), pe).permissions() & fs::perms::owner_read) == fs::perms::none)
        it.disable_recursion_pending();
    }
    all[rel] = std::move(e);
  }
  return all;
}

// The command prefix that takes away root's power to read any file, so that a file of mode
// 000 is unreadable to the app as it is on a device. Empty when not running as root.
inline std::vector<std::string> WithoutReadOverride() {
  if (::geteuid() != 0) return {};
  return {"setpriv", "--bounding-set", "-dac_override,-dac_read_search"};
}

}  // namespace arbook::test::app_runs
