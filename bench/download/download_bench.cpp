// A 256 MB bundle over loopback from arbook-server (a child process): GetToFile polled once per
// 16 ms frame the way the app's routines do, against the curl command-line tool fetching the
// same address in the same run; and how much our peak resident memory grows meanwhile.
//
//   bench_download [--mb N] [--frame-ms F] [--buffer-kb K] [--reps R]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/child_process.h"
#include "common/ratio.h"
#include "platform/backends/curl/curl_web_client.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Sizes count in binary units: main shifts megabytes left by 20, so the default 256 becomes
// 268435456 bytes.
struct Settings {
  std::size_t megabytes = 256;
  double frameMs = 1000.0 / 60.0;
  long bufferKb = -1;    // the client's default
  int reps = 3;
};

// kB figure of one line of /proc/<pid>/status, or -1.
long StatusKb(const std::string& statusPath, const char* key) {
  std::ifstream in(statusPath);
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line)) {
    // The colon must follow the key directly, so a key that is only the beginning of a longer
    // field name does not match. strtol then skips the blanks and stops at the unit: "VmHWM:
    // 51200 kB" gives 51200.
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') {
      return std::strtol(line.c_str() + n + 1, nullptr, 10);
    }
  }
  return -1;
}

// Resets the peak resident size of this process to its current size (Linux 4.0 and later).
bool ResetPeakRss() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  // The text sits in the stream's buffer until it is flushed, so only after this does the stream's
  // state tell whether the kernel took the request.
  out.flush();
  return static_cast<bool>(out);
}

// Writes pseudo-random words in 4 MiB chunks, the last one cut to the bytes still due. The fixed
// seed gives the same contents for a given size in every run.
void MakeFile(const fs::path& path, std::size_t bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::mt19937_64 gen(42);
  std::vector<std::uint64_t> chunk((4u << 20) / sizeof(std::uint64_t));
  for (std::size_t written = 0; written < bytes;) {
    for (auto& w : chunk) w = gen();
    const std::size_t n = std::min(bytes - written, chunk.size() * sizeof(std::uint64_t));
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n));
    written += n;
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Reads both files in step, 1 MiB at a time. A short last read ends the loop, and gcount limits
// the comparison to the bytes really read. A file that cannot be opened never reaches end of file,
// so the result is false.
bool SameFiles(const fs::path& a, const fs::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), fa.gcount()) != 0) return false;
  }
  return fa.eof() && fb.eof();
}

// DownloadOurs fills this by position, so the order of the fields matters.
struct OurRun {
  double seconds;
  long peakGrowthKb;
  int frames;
  double longestPollMs;
};

OurRun DownloadOurs(arbook::WebClient& client, const std::string& url, const fs::path& dest,
                    double frameMs) {
  const bool canReset = ResetPeakRss();
  // After a reset the peak starts again from the current size, so that size is the baseline.
  // Without one the old peak remains and has to be the baseline itself: with an earlier peak of 60
  // MB, a download that climbs from 40 to 55 MB then counts as 0 growth instead of 15.
  const long rssBefore = StatusKb("/proc/self/status", canReset ? "VmRSS" : "VmHWM");
  const auto frame = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(frameMs));
  const auto start = Clock::now();
  auto req = client.GetToFile(url, dest.string());
  // Deadlines are counted from the start rather than from the end of each poll, so delays do not
  // add up. After a 40 ms poll at the default frame time, the deadlines at 16.7 and 33.3 ms have
  // passed, and two more polls follow without sleep before the loop waits for 50 ms.
  auto nextFrame = start;
  int frames = 0;
  double longestPoll = 0;
  // One frame: the engine polls at its start, the routine looks at the request at its end,
  // and the rest of the frame is idle until the next one is due.
  while (!req->done()) {
    const auto pollStart = Clock::now();
    client.Poll();
    longestPoll = std::max(longestPoll, std::chrono::duration<double, std::milli>(Clock::now() - pollStart).count());
    ++frames;
    // Leaves before the sleep, otherwise a finished download would be charged up to one idle
    // frame.
    if (req->done()) break;
    nextFrame += frame;
    std::this_thread::sleep_until(nextFrame);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long peakAfter = StatusKb("/proc/self/status", "VmHWM");
  if (!req->error().empty()) throw std::runtime_error("download failed: " + req->error());
  return {seconds, peakAfter - rssBefore, frames, longestPoll};
}

double DownloadCurl(const std::string& url, const fs::path& dest) {
  const auto start = Clock::now();
  // The measured time includes starting the process and its exit. With -f an HTTP error becomes a
  // non-zero status instead of a saved error page, and WaitExit's -1 for a killed child fails the
  // same check.
  const pid_t pid = bench::Spawn({"curl", "-s", "-S", "-f", "-o", dest.string(), url}, -1);
  const int rc = bench::WaitExit(pid);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (rc != 0) throw std::runtime_error("curl failed with status " + std::to_string(rc));
  return seconds;
}

// Takes a copy, so the caller's order is kept. The vector must not be empty, which Parse ensures
// by raising reps to at least 1. An even count yields the upper middle value: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Reads name and value pairs. Unknown names are skipped together with their value, as is a last
// name without one.
Settings Parse(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const double v = std::atof(argv[i + 1]);
    if (a == "--mb") s.megabytes = static_cast<std::size_t>(v);
    else if (a == "--frame-ms") s.frameMs = v;
    else if (a == "--buffer-kb") s.bufferKb = static_cast<long>(v);
    else if (a == "--reps") s.reps = std::max(1, static_cast<int>(v));
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings = Parse(argc, argv);
  // mkdtemp overwrites the six X characters in place, so the path is copied to scratch only after
  // the call.
  std::string pattern = (fs::temp_directory_path() / "arbook-bench-download-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path scratch = pattern;
  int exitCode = 0;
  try {
    const std::size_t bytes = settings.megabytes << 20;
    const fs::path served = scratch / "content" / "bk" / "Video_BK";
    MakeFile(served, bytes);
    // Lives inside the try block, so the child is stopped before scratch is removed, also when an
    // exception is thrown. The constructor returns only once the server has reported its port.
    bench::ServerChild server(ARBOOK_SERVER_BIN, scratch / "content");
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/bk/Video_BK";
    const fs::path oursPath = scratch / "data" / "asset" / "Video_BK";
    const fs::path curlPath = scratch / "curl" / "Video_BK";
    fs::create_directories(curlPath.parent_path());

    arbook::CurlWebClientOptions options;
    if (settings.bufferKb > 0) options.bufferBytes = settings.bufferKb * 1024;
    auto client = arbook::CreateCurlWebClient(options);
    if (!client) throw std::runtime_error("no curl client");

    // Warm-up: the served file in the page cache, connections and code paths exercised once.
    DownloadCurl(url, curlPath);
    // The result is dropped. Memory the process still holds afterwards belongs to the baseline of
    // the measured runs, not to their growth.
    DownloadOurs(*client, url, oursPath, settings.frameMs);

    std::vector<double> ours, theirs;
    long peakKb = 0;
    int frames = 0;
    double longestPollMs = 0;
    // The two downloads alternate, so a change in machine load touches both. Times go into a
    // median, while memory and poll length keep their worst value and frames that of the last run.
    for (int i = 0; i < settings.reps; ++i) {
      const OurRun run = DownloadOurs(*client, url, oursPath, settings.frameMs);
      ours.push_back(run.seconds);
      peakKb = std::max(peakKb, run.peakGrowthKb);
      frames = run.frames;
      longestPollMs = std::max(longestPollMs, run.longestPollMs);
      theirs.push_back(DownloadCurl(url, curlPath));
    }
    // The rounds share their destination paths, so this checks what the last round left, outside
    // the timed part.
    if (fs::file_size(oursPath) != bytes || !SameFiles(oursPath, served) ||
        !SameFiles(curlPath, served)) {
      throw std::runtime_error("downloaded file differs from the served one");
    }

    const double oursS = Median(ours), curlS = Median(theirs);
    const double mb = static_cast<double>(settings.megabytes);
    std::printf("file %zu MB over loopback, frame %.2f ms, buffer %ld kB, %d frames per download,"
                " longest Poll() %.2f ms\n",
                settings.megabytes, settings.frameMs, options.bufferBytes / 1024, frames,
                longestPollMs);
    bench::PrintPair("download time (median)", oursS, "curl -o", curlS);
    bench::PrintPair("download rate", mb / oursS, "curl -o", mb / curlS, "MB/s");
    std::printf("%-40s ours %.1f MB   (server child peak %.1f MB)\n", "peak resident growth",
                peakKb / 1024.0, StatusKb("/proc/" + std::to_string(server.pid()) + "/status", "VmHWM") / 1024.0);
    const std::string name = "download_" + std::to_string(settings.megabytes) + "mb_vs_curl";
    // A ratio of times, so lower is better: 0.30 s against 0.24 s gives 1.25 and meets the goal. A
    // missed goal is printed but leaves the exit code at 0; only an exception sets it to 1.
    bench::Ratio(name, oursS / curlS, "<=", 1.5);
    bench::Ratio("download_peak_rss_mb", peakKb / 1024.0, "<=", 32);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_download: %s\n", e.what());
    exitCode = 1;
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return exitCode;
}
