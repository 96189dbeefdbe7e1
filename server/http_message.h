#pragma once
// The request a route sees and the answer it gives, independent of how the bytes travel. A
// route never sees the connection: it answers through a callback, at once or later from any
// thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace arbook {

struct HttpRequest {
  std::string method;   // as sent ("GET", "HEAD", "POST", ...)
  std::string target;   // as sent
  std::string path;     // the target up to "?", still percent-encoded
  std::string query;    // after "?", without it
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string remoteAddress;

  // The value of the first header of that name (case-insensitive), or null.
  const std::string* Header(std::string_view name) const;
};

// Bytes of an open file sent as the answer's body; the descriptor is closed with the last
// reference, so a file replaced meanwhile is still sent whole in its old version.
struct FileRegion {
  FileRegion(int descriptor, std::uint64_t from, std::uint64_t count) : fd(descriptor), offset(from), length(count) {}
  ~FileRegion();
  FileRegion(const FileRegion&) = delete;
  FileRegion& operator=(const FileRegion&) = delete;
  int fd;
  std::uint64_t offset;
  std::uint64_t length;
};

struct HttpResponse {
  int status = 200;
  // Header lines besides Content-Length, Date and Connection, which the connection writes.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::shared_ptr<FileRegion> file;  // when set, the body is these bytes of the file
  bool close = false;                // close the connection after this answer

  std::uint64_t ContentLength() const { return file ? file->length : body.size(); }
  static HttpResponse Text(int status, std::string text);
};

using HttpReply = std::function<void(HttpResponse)>;
using HttpHandler = std::function<void(HttpRequest& request, HttpReply reply)>;

// The reason phrase of a status code the server sends.
const char* HttpReason(int status);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace arbook
