/*
 * Runs one HTTP transfer on the worker thread and publishes its result for the main thread. Start
 * sets up the curl handle, curl then calls back with header lines and body pieces, and Complete
 * turns curl's result into the outcome. Headers and body are gathered in worker-only fields and
 * handed over under the mutex, while the status and byte counts are atomics that can be read
 * without it. A download replaces its destination only after a 200 answer whose length, if
 * announced, matches, and only if no cancel came first.
 */
#include "platform/backends/curl/curl_transfer.h"

#include <algorithm>
#include <cctype>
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

// Accepts a length only if the whole text is one non-negative number: "1234" gives 1234, while
// "12a", "-5", an empty text or a number too big for 64 bits gives -1, the value for an unknown
// length.
std::int64_t ParseLength(std::string_view s) {
  std::int64_t n = -1;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n < 0) return -1;
  return n;
}

bool IsContentLength(std::string_view name) {
  static constexpr std::string_view kName = "content-length";
  if (name.size() != kName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i]) return false;
  }
  return true;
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

CurlTransfer::~CurlTransfer() {
  // curl wants a handle out of its multi handle before cleanup, and the header list must outlive
  // the handle that points to it.
  Detach();
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
  if (requestHeaders_ != nullptr) curl_slist_free_all(requestHeaders_);
}

bool CurlTransfer::Start(CURLM* multi) {
  {
    std::lock_guard lock(mutex_);
    // Given up before it began: nothing has been opened yet, and no outcome is written, since the
    // side that cancelled ends its request itself.
    if (cancelled_) return false;
  }
  easy_ = curl_easy_init();
  if (easy_ == nullptr) {
    End("Cannot start request");
    return false;
  }
  if (!order_.destination.empty()) {
    if (const ErrorOr<void> opened = file_.Open(order_.destination); !opened) {
      End(opened.error().message());
      return false;
    }
  }
  const CurlWebClientOptions& o = order_.options;
  curl_easy_setopt(easy_, CURLOPT_URL, order_.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 8L);
  curl_easy_setopt(easy_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, "arbook");
  // Seconds become whole milliseconds, so 15 gives 15000. A tiny value would be cut to 0, which
  // curl reads as its long default timeout, hence the minimum of 1.
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                   std::max(1L, static_cast<long>(o.connectTimeoutSeconds * 1000)));
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, std::max(1L, o.stallSeconds));
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, o.bufferBytes);
  // For this option 0 would mean no limit at all, so 0.0004 seconds becomes 1 ms; an order with 0
  // leaves the option unset.
  if (order_.timeoutSeconds > 0) {
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                     std::max(1L, static_cast<long>(order_.timeoutSeconds * 1000)));
  }
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);

  switch (order_.method) {
    case WebMethod::Head: curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L); break;
    case WebMethod::Get: curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L); break;
    case WebMethod::Post:
      curl_easy_setopt(easy_, CURLOPT_POST, 1L);
      // curl keeps only the pointer, so the form text must stay unchanged in order_ until the
      // transfer ends. Without the size below, curl would measure the text up to its first zero
      // byte.
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, order_.formBody.data());
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(order_.formBody.size()));
      requestHeaders_ =
          curl_slist_append(requestHeaders_, "Content-Type: application/x-www-form-urlencoded");
      // The account pages answer at once; waiting for "100 Continue" only adds a round trip.
      requestHeaders_ = curl_slist_append(requestHeaders_, "Expect:");
      curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, requestHeaders_);
      break;
  }

  if (curl_multi_add_handle(multi, easy_) != CURLM_OK) {
    file_.Discard();
    End("Cannot start request");
    return false;
  }
  multi_ = multi;
  return true;
}

size_t CurlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  return static_cast<CurlTransfer*>(self)->ReceiveHeader(data, size * count);
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<CurlTransfer*>(self)->ReceiveBody(data, size * count);
}

size_t CurlTransfer::ReceiveHeader(const char* data, size_t n) {
  // Trim also takes off the line end, so the blank line that closes a header block becomes empty.
  // Each path returns n, because any other count makes curl fail the transfer; lines without a
  // name are simply skipped.
  const std::string_view line = Trim(std::string_view(data, n));
  if (line.empty()) {
    // The header block is complete; the main thread may read it from now on.
    std::lock_guard lock(mutex_);
    publishedHeaders_ = headers_;
    ++headersVersion_;
    return n;
  }
  if (line.starts_with("HTTP/")) {
    // A new answer begins (after an interim answer or a redirect); only the last one counts.
    headers_.clear();
    statusLine_ = std::string(line);
    expected_.store(-1, std::memory_order_relaxed);
    long code = 0;
    // For "HTTP/1.1 200 OK" the three characters after the first space give 200; a line without a
    // number leaves 0.
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      const std::string_view rest = line.substr(space + 1);
      std::from_chars(rest.data(), rest.data() + std::min<std::size_t>(3, rest.size()), code);
    }
    status_.store(code, std::memory_order_relaxed);
    return n;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  std::string name(Trim(line.substr(0, colon)));
  std::string value(Trim(line.substr(colon + 1)));
  if (IsContentLength(name)) expected_.store(ParseLength(value), std::memory_order_relaxed);
  headers_.emplace_back(std::move(name), std::move(value));
  return n;
}

size_t CurlTransfer::ReceiveBody(const char* data, size_t n) {
  // Decided once, on the first piece, when the status is known. A 200 answer without a body never
  // gets here, yet Complete can still land its empty file.
  if (!bodyStarted_) {
    bodyStarted_ = true;
    // Only a 200 answer may become the file; an error page stays in memory.
    bodyToFile_ = file_.isOpen() && status() == 200;
    const std::int64_t expected = expectedBytes();
    if (!file_.isOpen() && expected > 0 &&
        static_cast<std::uint64_t>(expected) <= order_.options.maxMemoryBody) {
      body_.reserve(static_cast<std::size_t>(expected));
    }
  }
  if (bodyToFile_) {
    if (const ErrorOr<void> wrote = file_.Write(data, n); !wrote) {
      // Returning 0 makes curl stop with a general write error, so the real reason is kept for
      // Complete.
      localError_ = wrote.error().message();
      return 0;
    }
  } else if (file_.isOpen()) {
    // The body of an error answer is not needed whole; the rest is dropped.
    body_.append(data, std::min(n, kFileErrorBodyLimit - std::min(kFileErrorBodyLimit, body_.size())));
  } else {
    if (body_.size() + n > order_.options.maxMemoryBody) {
      localError_ = "Answer too large";
      return 0;
    }
    body_.append(data, n);
  }
  // Counts what arrived, dropped bytes included: with 60000 bytes of an error page kept, a piece
  // of 16384 adds 5536 to the body but 16384 here.
  received_.fetch_add(n, std::memory_order_relaxed);
  return n;
}

void CurlTransfer::Detach() {
  if (multi_ != nullptr && easy_ != nullptr) curl_multi_remove_handle(multi_, easy_);
  multi_ = nullptr;
}

std::string CurlTransfer::SettleFile(std::string error) {
  if (error.empty()) {
    const ErrorOr<void> committed = file_.Commit();
    if (committed) return {};
    error = committed.error().message();
  }
  file_.Discard();
  return error;
}

// Works in two halves: the checks and the slow flush run without the mutex, then the file is
// decided and the outcome written in one locked step. RequestCancel takes the same mutex, so an
// abort either comes before the rename and stops it, or finds the outcome finished.
void CurlTransfer::Complete(CURLcode result) {
  long code = 0;
  if (curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code > 0) {
    status_.store(code, std::memory_order_relaxed);
  }
  Detach();
  std::string error = localError_;
  if (error.empty() && result != CURLE_OK) error = DescribeCurlError(result, errorBuffer_);

  bool fileOk = false;
  if (file_.isOpen() && error.empty()) {
    const std::int64_t expected = expectedBytes();
    // With 1000 bytes announced and 600 written, the download fails as "Received 600 of 1000
    // bytes"; an unknown length (-1) skips the test.
    if (code == 200 && expected >= 0 && static_cast<std::uint64_t>(expected) != file_.written()) {
      error = "Received " + std::to_string(file_.written()) + " of " + std::to_string(expected) +
              " bytes";
    } else if (code == 200) {
      // The slow part of landing the file happens before the main thread can be kept waiting.
      const ErrorOr<void> flushed = file_.Flush();
      fileOk = flushed.ok();
      if (!fileOk) error = flushed.error().message();
    } else if (code < 400) {
      // Any other answer (no content, not modified, a redirect not followed) has no file.
      error = "Unexpected answer: " + (statusLine_.empty() ? std::string("no status") : statusLine_);
    }
  }

  std::lock_guard lock(mutex_);
  if (file_.isOpen()) {
    // An abort that came first wins: the old file stays.
    if (cancelled_ || !fileOk) {
      // An answer of 400 or above also ends here, without an error text: the status tells the
      // caller, and the body holds the start of the error page.
      file_.Discard();
    } else {
      error = SettleFile(std::move(error));
    }
  }
  outcome_.finished = true;
  outcome_.networkError = std::move(error);
  outcome_.statusLine = statusLine_;
  outcome_.status = status();
  outcome_.body = std::move(body_);
  publishedHeaders_ = headers_;
  ++headersVersion_;
}

void CurlTransfer::End(std::string networkError) {
  std::lock_guard lock(mutex_);
  outcome_.finished = true;
  outcome_.networkError = std::move(networkError);
}

// An outcome that is already finished is kept. Otherwise one is written here, so that a request
// read after the worker has stopped finds an end to take over.
void CurlTransfer::Cancel() {
  Detach();
  file_.Discard();
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  if (!outcome_.finished) {
    outcome_.finished = true;
    outcome_.networkError = "Request aborted";
  }
}

bool CurlTransfer::RequestCancel() {
  std::lock_guard lock(mutex_);
  if (outcome_.finished) return false;
  cancelled_ = true;
  return true;
}

}  // namespace arbook
