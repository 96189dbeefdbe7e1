#pragma once
// The thread that runs every transfer of a client on one curl multi handle, so that neither
// a fast link nor a slow disk ever holds up a frame. The main thread only hands transfers in
// and gives them up; it learns how they go from the transfers themselves.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backends/curl/curl_transfer.h"

namespace arbook {

class CurlWorker {
 public:
  // Null when curl cannot be set up.
  static std::unique_ptr<CurlWorker> Create();
  // Stops the thread; transfers still running are cancelled (temp files removed).
  ~CurlWorker();
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  void Submit(std::shared_ptr<CurlTransfer> transfer);
  void Cancel(std::shared_ptr<CurlTransfer> transfer);

 private:
  explicit CurlWorker(CURLM* multi);
  void Run();
  void StartTransfer(const std::shared_ptr<CurlTransfer>& transfer);
  void CollectFinished();

  CURLM* multi_;
  std::thread thread_;

  std::mutex mutex_;  // guards the three below
  std::vector<std::shared_ptr<CurlTransfer>> toStart_;
  std::vector<std::shared_ptr<CurlTransfer>> toCancel_;
  bool stopping_ = false;

  std::vector<std::shared_ptr<CurlTransfer>> running_;  // worker thread only
};

}  // namespace arbook
