// Start-up: arbook-headless from exec to the main menu, as a process of its own against a
// local arbook-server, on an empty data folder (a first start: both bundles are downloaded)
// and on the folder a first start left (every later start), beside the floor of any start of
// the same program: loading it and its libraries and leaving at once (--help). The driver
// steps frames as fast as they are made, so the splash screen's one-second bar costs its
// frames, not a second: the figure is the work a start does, not the designed wait.
//
//   bench_startup [--reps N]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/ratio.h"

namespace {

namespace fs = std::filesystem;

// Runs the program with its output thrown away; false when it did not exit with 0.
bool RunQuietly(const std::vector<std::string>& args) {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = bench::Spawn(args, null, null);
  ::close(null);
  return bench::WaitExit(pid) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 9;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--reps") reps = std::max(1, std::atoi(argv[i + 1]));

  const fs::path scratch = fs::temp_directory_path() / ("arbook-bench-startup-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  // The key store's file stays out of the data folders, as on a user's machine.
  ::setenv("ARBOOK_KEY_FILE", (scratch / "keys" / "device.key").c_str(), 1);
  ::unsetenv("ARBOOK_CAMERA");
  const fs::path script = scratch / "menu.txt";
  std::ofstream(script) << "until //MainUI exists 120\n";

  bool ok = true;
  try {
    bench::ServerChild server(ARBOOK_SERVER_BIN, ARBOOK_DEMO_DIR);
    auto start = [&](const fs::path& data) {
      return std::vector<std::string>{ARBOOK_HEADLESS_BIN, "--data", data.string(), "--content-url", server.address(),
                                      "--account-url", server.address(), script.string()};
    };
    const fs::path kept = scratch / "kept";
    if (!RunQuietly(start(kept))) throw std::runtime_error("the first start did not reach the main menu");
    int failures = 0;
    int fresh = 0;
    const std::vector<double> t = bench::MedianSecondsInTurns(
        reps, {{[&] { fs::remove_all(scratch / ("fresh" + std::to_string(fresh))); },
                [&] { failures += !RunQuietly(start(scratch / ("fresh" + std::to_string(fresh++)))); }},
               {[] {}, [&] { failures += !RunQuietly(start(kept)); }},
               {[] {}, [&] { failures += !RunQuietly({ARBOOK_HEADLESS_BIN, "--help"}); }}});
    if (failures) throw std::runtime_error(std::to_string(failures) + " runs did not reach the main menu");
    const double first = t[0], later = t[1], load = t[2];
    std::printf("%d runs each, %u cores\n", reps, std::max(1u, static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN))));
    bench::PrintPair("first start to the main menu", first * 1e3, "program load alone", load * 1e3, "ms");
    bench::PrintPair("later start to the main menu", later * 1e3, "program load alone", load * 1e3, "ms");
    ok = bench::Ratio("startup_later_to_menu_ms", later * 1e3, "<=", 500) && ok;
    ok = bench::Ratio("startup_later_vs_program_load", later / load, "<=", 8) && ok;
    ok = bench::Ratio("startup_first_vs_later", first / later, "<=", 2) && ok;
  } catch (const std::exception& e) {
    std::printf("start-up: %s\n", e.what());
    ok = false;
  }
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}
