#pragma once
// One transfer of the curl backend: the easy handle, its callbacks and where the body goes.
#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "platform/curl/curl_web_client.h"
#include "platform/curl/temp_file.h"
#include "platform/web_request.h"

namespace arbook {

class CurlRequest final : public WebRequest {
 public:
  CurlRequest(WebMethod method, std::string url, const CurlWebClientOptions& options);
  ~CurlRequest() override;

  void SetFileDestination(std::string path) { destination_ = std::move(path); }
  void SetFormBody(std::string body) { formBody_ = std::move(body); }
  const std::string& destination() const { return destination_; }
  const std::filesystem::path& tempPath() const { return file_.path(); }

  // Sets up the easy handle and adds it to `multi`. On failure the request is finished with
  // the reason and false is returned.
  bool Start(CURLM* multi, std::uint64_t* byteCounter);
  // The multi handle reported the transfer as ended with `result`.
  void Complete(CURLcode result);
  bool running() const { return multi_ != nullptr; }

  void Abort() override;

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  size_t ReceiveHeader(const char* data, size_t n);
  size_t ReceiveBody(const char* data, size_t n);
  void Detach();
  std::string FileOutcome(std::string error);

  CurlWebClientOptions options_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;  // set while the handle is in the multi handle, which outlives it
  curl_slist* requestHeaders_ = nullptr;
  std::uint64_t* byteCounter_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::string formBody_;
  std::string destination_;
  TempFile file_;
  std::string statusLine_;
  std::string localError_;  // a failure found in a callback (file, size), which aborts curl
  bool bodyStarted_ = false;
  bool bodyToFile_ = false;
};

}  // namespace arbook
