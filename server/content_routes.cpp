#include "server/content_routes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace arbook {

namespace {

// Bytes read from the file per step of the answer; the file is never held whole.
constexpr std::size_t kChunkBytes = 256 * 1024;

struct OpenFile {
  explicit OpenFile(int descriptor) : fd(descriptor) {}
  ~OpenFile() { ::close(fd); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd;
  std::vector<char> buffer;
};

void Refuse(httplib::Response& res, int status, const char* text) {
  res.status = status;
  res.set_content(text, "text/plain");
}

void ServeFile(const std::filesystem::path& folder, const httplib::Request& req,
               httplib::Response& res) {
  const std::string name = req.matches[1];
  if (!IsPlainFileName(name)) return Refuse(res, 400, "Bad file name\n");
  const std::filesystem::path path = folder / name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Refuse(res, 404, "Not found\n");
  auto file = std::make_shared<OpenFile>(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Refuse(res, 404, "Not found\n");
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size == 0) {
    res.set_content("", "application/octet-stream");
    return;
  }
  // The file stays open for the whole answer, so a file replaced meanwhile is still served
  // whole, in its old version.
  res.set_content_provider(
      size, "application/octet-stream",
      [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (file->buffer.empty()) file->buffer.resize(kChunkBytes);
        const std::size_t want = std::min(length, file->buffer.size());
        ssize_t got;
        do {
          got = ::pread(file->fd, file->buffer.data(), want, static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        // A file that shrank under us ends the answer early; the client sees it incomplete.
        if (got <= 0) return false;
        return sink.write(file->buffer.data(), static_cast<std::size_t>(got));
      },
      [file](bool) {});
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

void AddContentRoutes(httplib::Server& server, const std::filesystem::path& contentDir) {
  const std::filesystem::path folder = contentDir / "bk";
  // Everything after /bk/ is captured so that a bad name is refused rather than unmatched.
  server.Get(R"(/bk/(.*))", [folder](const httplib::Request& req, httplib::Response& res) {
    ServeFile(folder, req, res);
  });
}

}  // namespace arbook
