/*
 * Carries one HTTP transfer from set-up to a finished result. Start configures an easy handle and
 * adds it to the multi handle; from then on libcurl calls OnHeader and OnBody while the client
 * drives that multi handle, and these fill in status, headers and body, the body going to memory
 * or to file_. The transfer ends in Complete or Abort, and both take the handle out of the multi
 * handle before finishing the request. A callback leaves its own failure in localError_, which
 * Complete prefers to libcurl's result code.
 */
#include "platform/curl/curl_request.h"

#include <algorithm>
#include <charconv>

namespace arbook {

namespace {

// The error answer of a file download is kept in memory up to this size, for error pages.
constexpr std::size_t kFileErrorBodyLimit = 64 * 1024;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Gives -1 unless the whole text is a number of zero or more: "1024" gives 1024, while "12x", "-5"
// and empty text give -1, which the checks on expectedBytes() treat as unknown.
std::int64_t ParseLength(std::string_view s) {
  std::int64_t n = -1;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n < 0) return -1;
  return n;
}

std::string DescribeCurlError(CURLcode rc, const char* detail) {
  switch (rc) {
    case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
    case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
    case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
    case CURLE_GOT_NOTHING: return "Empty reply from server";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return "Connection lost before the whole answer arrived";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return "Malformed URL";
    default: break;
  }
  return detail[0] != '\0' ? std::string(detail) : std::string(curl_easy_strerror(rc));
}

}  // namespace

CurlRequest::CurlRequest(WebMethod method, std::string url, const CurlWebClientOptions& options)
    : WebRequest(method, std::move(url)), options_(options) {}

// The order matters: the handle must leave the multi handle before its cleanup, and the header
// list may only be freed once no handle uses it.
CurlRequest::~CurlRequest() {
  Detach();
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
  if (requestHeaders_ != nullptr) curl_slist_free_all(requestHeaders_);
}

bool CurlRequest::Start(CURLM* multi, std::uint64_t* byteCounter) {
  easy_ = curl_easy_init();
  if (easy_ == nullptr) {
    Finish("Cannot start request", {});
    return false;
  }
  if (!destination_.empty()) {
    std::string error;
    if (!file_.Open(destination_, &error)) {
      Finish(std::move(error), {});
      return false;
    }
  }
  byteCounter_ = byteCounter;

  curl_easy_setopt(easy_, CURLOPT_URL, url().c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 8L);
  curl_easy_setopt(easy_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, "arbook");
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(options_.connectTimeoutSeconds * 1000));
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, std::max(1L, options_.stallSeconds));
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, options_.bufferBytes);
  if (timeout() > 0) {
    // Whole milliseconds, at least 1: a timeout of 0.0004 s would truncate to 0, which libcurl
    // takes as no limit.
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(timeout() * 1000)));
  }
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);

  switch (method()) {
    case WebMethod::Head: curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L); break;
    case WebMethod::Get: curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L); break;
    case WebMethod::Post:
      curl_easy_setopt(easy_, CURLOPT_POST, 1L);
      // libcurl keeps only the pointer, so formBody_ must stay unchanged until the transfer ends;
      // the size is given separately, so the body may hold zero bytes.
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, formBody_.data());
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody_.size()));
      requestHeaders_ =
          curl_slist_append(requestHeaders_, "Content-Type: application/x-www-form-urlencoded");
      // The account pages answer at once; waiting for "100 Continue" only adds a round trip.
      requestHeaders_ = curl_slist_append(requestHeaders_, "Expect:");
      curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, requestHeaders_);
      break;
  }

  if (curl_multi_add_handle(multi, easy_) != CURLM_OK) {
    file_.Discard();
    Finish("Cannot start request", {});
    return false;
  }
  // Set only after the handle was added, so running() and Detach() see a handle that is really in
  // the multi handle.
  multi_ = multi;
  return true;
}

size_t CurlRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
  return static_cast<CurlRequest*>(self)->ReceiveHeader(data, size * count);
}

size_t CurlRequest::OnBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<CurlRequest*>(self)->ReceiveBody(data, size * count);
}

size_t CurlRequest::ReceiveHeader(const char* data, size_t n) {
  if (byteCounter_ != nullptr) *byteCounter_ += n;
  const std::string_view line = Trim(std::string_view(data, n));
  if (line.starts_with("HTTP/")) {
    // A new answer begins (after an interim answer or a redirect); only the last one counts.
    ResetResponse();
    statusLine_ = std::string(line);
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      long code = 0;
      const std::string_view rest = line.substr(space + 1);
      // At most three characters are parsed: "HTTP/1.1 404 Not Found" gives 404, and "HTTP/2 200"
      // gives 200.
      std::from_chars(rest.data(), rest.data() + std::min<std::size_t>(3, rest.size()), code);
      SetResponseCode(code);
    }
    return n;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  std::string name(Trim(line.substr(0, colon)));
  std::string value(Trim(line.substr(colon + 1)));
  // content-length has 14 characters; the length test spares other names the lower-case copy.
  if (name.size() == 14) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "content-length") SetExpectedBytes(ParseLength(value));
  }
  AddResponseHeader(std::move(name), std::move(value));
  return n;
}

size_t CurlRequest::ReceiveBody(const char* data, size_t n) {
  if (!bodyStarted_) {
    bodyStarted_ = true;
    // Only a complete 200 answer may become the file; an error page stays in memory.
    bodyToFile_ = file_.isOpen() && responseCode() == 200;
    // A known length is reserved up front to avoid regrowing, but only within maxMemoryBody, so
    // that a server's claim alone cannot force a larger allocation.
    const std::int64_t expected = expectedBytes();
    if (!bodyToFile_ && expected > 0 &&
        static_cast<std::uint64_t>(expected) <= options_.maxMemoryBody) {
      body().reserve(static_cast<std::size_t>(expected));
    }
  }
  if (bodyToFile_) {
    // Returning less than n makes libcurl end the transfer with an error; localError_ holds the
    // real reason.
    if (!file_.Write(data, n, &localError_)) return 0;
  } else {
    // For a file download the cap cuts instead of failing: with 60000 bytes held and 16384
    // arriving, 5536 are appended to reach 65536, and n is still returned so the transfer runs on.
    const std::uint64_t limit = file_.isOpen() ? kFileErrorBodyLimit : options_.maxMemoryBody;
    if (body().size() + n > limit) {
      if (file_.isOpen()) {
        // The body of an error answer is not needed whole; the rest is dropped.
        body().append(data, limit - body().size());
      } else {
        localError_ = "Answer too large";
        return 0;
      }
    } else {
      body().append(data, n);
    }
  }
  AddDownloadedBytes(n);
  if (byteCounter_ != nullptr) *byteCounter_ += n;
  return n;
}

// Can be called repeatedly. byteCounter_ points into the client, which a request held by its owner
// may outlive, so it is dropped together with multi_.
void CurlRequest::Detach() {
  if (multi_ != nullptr && easy_ != nullptr) curl_multi_remove_handle(multi_, easy_);
  multi_ = nullptr;
  byteCounter_ = nullptr;
}

// Turns the end of a file download into its error text, empty when there is none. A 200 answer
// with 600 of 1000 announced bytes is refused before Commit; without an announced length that
// check is skipped. An answer of 400 or above adds no error here: the file is discarded, and the
// status and the body in memory describe the failure.
std::string CurlRequest::FileOutcome(std::string error) {
  if (error.empty() && responseCode() == 200) {
    const std::int64_t expected = expectedBytes();
    if (expected >= 0 && static_cast<std::uint64_t>(expected) != file_.written()) {
      error = "Received " + std::to_string(file_.written()) + " of " + std::to_string(expected) +
              " bytes";
    } else if (file_.Commit(&error)) {
      return {};
    }
  } else if (error.empty() && responseCode() < 400) {
    // Any other answer (no content, not modified, a redirect not followed) has no file to give.
    error = "Unexpected answer: " + (statusLine_.empty() ? std::string("no status") : statusLine_);
  }
  file_.Discard();
  return error;
}

void CurlRequest::Complete(CURLcode result) {
  // The request may have been aborted already, and it must not finish twice.
  if (done()) return;
  long code = 0;
  if (curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code > 0) {
    SetResponseCode(code);
  }
  Detach();
  std::string error = localError_;
  if (error.empty() && result != CURLE_OK) error = DescribeCurlError(result, errorBuffer_);
  if (!destination_.empty()) error = FileOutcome(std::move(error));
  Finish(std::move(error), statusLine_);
}

void CurlRequest::Abort() {
  if (done()) return;
  Detach();
  file_.Discard();
  Finish("Request aborted", {});
}

}  // namespace arbook
