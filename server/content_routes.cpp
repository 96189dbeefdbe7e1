/*
 * Serves files from the bk folder under the content directory. The route passes each request to
 * ServeFile(), which decodes and checks the name, opens the file, and describes what to send as
 * headers plus a FileRegion; no file byte is read here. The connection sends the region later, so
 * the descriptor must live as long as the response.
 */
#include "server/content_routes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "server/byte_range.h"
#include "server/form_fields.h"
#include "server/http_front.h"

namespace arbook {

namespace {

constexpr std::string_view kPrefix = "/bk/";

HttpResponse ServeFile(const std::filesystem::path& folder, const HttpRequest& req) {
  // Decoding comes before the check, so "a%2Fb" is seen as "a/b" and refused. A plus sign stays a
  // plus in a path.
  const auto name = PercentDecode(std::string_view(req.path).substr(kPrefix.size()), false);
  if (!name || !IsPlainFileName(*name)) return HttpResponse::Text(400, "Bad file name\n");
  const std::filesystem::path path = folder / *name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return HttpResponse::Text(404, "Not found\n");
  // The region owns the descriptor from here on, whatever is answered.
  auto file = std::make_shared<FileRegion>(fd, 0, 0);
  struct stat st {};
  // Asks the open descriptor, not the path, so the size belongs to this file even if the name is
  // given to another one meanwhile. A directory opens read-only without error, hence the type
  // check.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return HttpResponse::Text(404, "Not found\n");
  const auto size = static_cast<std::uint64_t>(st.st_size);

  RangeAnswer range;
  const std::string* rangeHeader = req.Header("Range");
  // Without validators of our own an If-Range can never be known to match: the whole file.
  if (rangeHeader && !req.Header("If-Range")) range = AnswerRange(*rangeHeader, size);
  HttpResponse res;
  res.headers.emplace_back("Accept-Ranges", "bytes");
  switch (range.kind) {
    case RangeAnswer::Kind::Unsatisfiable:
      res.status = 416;
      res.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
      res.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
      res.body = "Range not satisfiable\n";
      return res;
    case RangeAnswer::Kind::Part:
      res.status = 206;
      res.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                    std::to_string(range.last) + "/" + std::to_string(size));
      file->offset = range.first;
      // Both ends are inclusive: 800 to 999 is 200 bytes.
      file->length = range.last - range.first + 1;
      break;
    case RangeAnswer::Kind::Whole:
      file->length = size;
      break;
  }
  res.headers.emplace_back("Content-Type", "application/octet-stream");
  res.file = std::move(file);
  return res;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.front() == '.') return false;
  // A NUL would end the name early in open(), which takes a C string.
  return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

void AddContentRoutes(HttpFront& front, const std::filesystem::path& contentDir) {
  const std::filesystem::path folder = contentDir / "bk";
  // Everything after /bk/ is taken so that a bad name is refused rather than unmatched.
  front.Route("GET", std::string(kPrefix), true,
              [folder](HttpRequest& req, HttpReply reply) { reply(ServeFile(folder, req)); });
}

}  // namespace arbook
