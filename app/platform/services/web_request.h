#pragma once
// Web requests: HEAD, GET into memory, GET streamed into a file, and form POST. A request is an
// asynchronous operation that the engine advances once per frame through WebClient::Poll();
// the app's routines wait on it with `while (!req->done()) co_await EndOfFrame();`.
//
// The app sees requests on the main thread only, and their state changes only inside Poll():
// within a frame a request reads the same everywhere. A request is handed out as a
// shared_ptr; the client keeps its own reference while the transfer runs. When every other
// reference is dropped, the next Poll() aborts the transfer and frees it (a file download then
// removes its temp file).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/service.h"

namespace arbook {

// Ordered name/value pairs of an HTML form.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded body: UTF-8 bytes, space as '+', every byte outside
// [A-Za-z0-9*-._] as %XX, pairs joined by '&' in the given order.
std::string EncodeForm(const FormFields& fields);

enum class WebMethod { Head, Get, Post };

class WebRequest {
 public:
  virtual ~WebRequest() = default;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  WebMethod method() const { return method_; }

  // True once the request has finished, successfully or not (also after Abort()).
  bool done() const { return done_; }
  // The transfer itself failed: no connection, timeout, connection lost, body shorter than
  // announced, file not writable, aborted.
  bool isNetworkError() const { return networkError_; }
  // The server answered with a status of 400 or above.
  bool isHttpError() const { return done_ && !networkError_ && responseCode_ >= 400; }
  // Why the request failed (network error or HTTP error status); empty on success.
  const std::string& error() const { return error_; }
  // The HTTP status of the final answer; 0 until a status line has arrived.
  long responseCode() const { return responseCode_; }

  // The value of a header of the final answer, by case-insensitive name; nothing when absent.
  // A header sent more than once gives its last value.
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& responseHeaders() const {
    return headers_;
  }

  // Fraction of the body received, from Content-Length when the server sent one; 0 while the
  // length is unknown, 1 once a request has finished without error.
  float downloadProgress() const;
  std::uint64_t downloadedBytes() const { return downloadedBytes_; }
  // The announced body length, or -1 when the server did not send one (or it is not known yet).
  std::int64_t expectedBytes() const { return expectedBytes_; }

  // The body, for requests that keep it in memory (Get, PostForm, and the error answer of a
  // file download, which is kept in memory up to a small limit instead of being written).
  std::string_view text() const { return body_; }
  std::span<const std::uint8_t> data() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
  }

  // Seconds the whole request may take, 0 for no limit. Takes effect when the transfer
  // starts, which is at the next WebClient::Poll() after the request was made.
  void SetTimeout(double seconds) { timeoutSeconds_ = seconds > 0 ? seconds : 0; }
  double timeout() const { return timeoutSeconds_; }

  // Ends the request now: done() becomes true with the network error "Request aborted", and
  // the transfer stops soon after (a file download removes its temp file and leaves the
  // destination alone). A transfer that had already ended keeps its own outcome instead.
  // Does nothing on a finished request.
  virtual void Abort() = 0;

 protected:
  WebRequest(WebMethod method, std::string url) : url_(std::move(url)), method_(method) {}

  // Backends publish the state through these, on the main thread.
  void SetResponseCode(long code) { responseCode_ = code; }
  void SetResponseHeaders(std::vector<std::pair<std::string, std::string>> headers) {
    headers_ = std::move(headers);
  }
  void SetExpectedBytes(std::int64_t n) { expectedBytes_ = n; }
  void SetDownloadedBytes(std::uint64_t n) { downloadedBytes_ = n; }
  void SetBody(std::string body) { body_ = std::move(body); }
  // Finishes the request. A network error text marks a transfer failure; without one, an
  // error status still yields an error text built from the status line.
  void Finish(std::string networkErrorText, std::string statusLine);

 private:
  std::string url_;
  WebMethod method_;
  bool done_ = false;
  bool networkError_ = false;
  std::string error_;
  long responseCode_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::uint64_t downloadedBytes_ = 0;
  std::int64_t expectedBytes_ = -1;
  std::string body_;
  double timeoutSeconds_ = 0;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

// The web-request service (Service<WebClient>). One per app, installed by the host, whose
// engine calls Poll() at the start of every frame (WebPollHook). Requests are queued when made and start at the
// next Poll(), so a timeout set right after making one applies to it.
class WebClient {
 public:
  static constexpr const char* kServiceName = "web";
  virtual ~WebClient() = default;

  // HEAD: status and headers, no body.
  virtual WebRequestPtr Head(const std::string& url) = 0;
  // GET with the whole body kept in memory.
  virtual WebRequestPtr Get(const std::string& url) = 0;
  // GET with the body streamed into a temporary file next to `path`. Only a complete answer
  // (status 200, as many bytes as Content-Length announced) replaces `path`; on any failure
  // the temp file is removed and an existing file at `path` is left as it was. Missing
  // folders of `path` are created.
  virtual WebRequestPtr GetToFile(const std::string& url, const std::string& path) = 0;
  // POST of an application/x-www-form-urlencoded form; the answer's body is kept in memory.
  virtual WebRequestPtr PostForm(const std::string& url, const FormFields& fields) = 0;

  // Hands queued requests to the transfers, brings every request's state up to date and
  // finishes those whose transfer ended; releases those nobody holds any more. Never waits
  // for the network or the disk.
  virtual void Poll() = 0;
  // Requests started and not yet finished or released.
  virtual std::size_t activeCount() const = 0;
};

}  // namespace arbook
