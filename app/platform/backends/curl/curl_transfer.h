#pragma once
// One transfer as the curl worker thread runs it: the easy handle, its callbacks, where the
// body goes, and the state it publishes for the main thread.
//
// Threads: Start, Complete and Cancel run on the worker only. Counters are atomics; the
// outcome and the headers are guarded by mutex(), which the worker holds only briefly.
#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/curl/curl_web_client.h"
#include "platform/backends/curl/temp_file.h"
#include "platform/services/web_request.h"

namespace arbook {

struct TransferOrder {
  WebMethod method = WebMethod::Get;
  std::string url;
  std::string formBody;     // Post
  std::string destination;  // GetToFile
  double timeoutSeconds = 0;
  CurlWebClientOptions options;
};

// What the main thread takes over when the transfer has ended.
struct TransferOutcome {
  bool finished = false;
  std::string networkError;  // empty unless the transfer itself failed
  std::string statusLine;
  long status = 0;
  std::string body;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

class CurlTransfer {
 public:
  explicit CurlTransfer(TransferOrder order) : order_(std::move(order)) {}
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Worker: sets up the easy handle and adds it to `multi`; false when it ended at once.
  bool Start(CURLM* multi);
  // Worker: curl reported the end of the transfer.
  void Complete(CURLcode result);
  // Worker: the main thread gave the transfer up, or the client is closing.
  void Cancel();
  const std::string& destination() const { return order_.destination; }
  const std::filesystem::path& tempPath() const { return file_.path(); }

  // Main thread: asks the worker not to deliver; false when the outcome is already there.
  bool RequestCancel();

  // Either thread.
  std::mutex& mutex() { return mutex_; }
  // Guarded by mutex().
  const TransferOutcome& outcome() const { return outcome_; }
  TransferOutcome TakeOutcome() { return std::move(outcome_); }
  const HeaderList& headers() const { return publishedHeaders_; }
  unsigned headersVersion() const { return headersVersion_; }

  long status() const { return status_.load(std::memory_order_relaxed); }
  std::int64_t expectedBytes() const { return expected_.load(std::memory_order_relaxed); }
  std::uint64_t receivedBytes() const { return received_.load(std::memory_order_relaxed); }

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  size_t ReceiveHeader(const char* data, size_t n);
  size_t ReceiveBody(const char* data, size_t n);
  void Detach();
  // Decides a file download and, if it succeeded, renames the file into place; returns the
  // error, empty when the file landed. Called with mutex() held.
  std::string SettleFile(std::string error);
  void End(std::string networkError);

  TransferOrder order_;

  // Worker-only.
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* requestHeaders_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  TempFile file_;
  HeaderList headers_;
  std::string statusLine_;
  std::string body_;
  std::string localError_;  // a failure found in a callback (file, size), which stops curl
  bool bodyStarted_ = false;
  bool bodyToFile_ = false;

  std::atomic<long> status_{0};
  std::atomic<std::int64_t> expected_{-1};
  std::atomic<std::uint64_t> received_{0};

  std::mutex mutex_;
  bool cancelled_ = false;
  TransferOutcome outcome_;
  HeaderList publishedHeaders_;
  unsigned headersVersion_ = 0;
};

}  // namespace arbook
