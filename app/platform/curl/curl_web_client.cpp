/*
 * Runs web requests as libcurl transfers on one multi handle, without locks around its lists, so
 * calls must come from one thread. New requests only enter queued_; each Poll drops those without
 * an owner, starts the queued ones, drives the running ones and removes the finished. Ownership is
 * shared with the caller, and a use count of one marks a request as abandoned.
 */
#include "platform/curl/curl_web_client.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <set>
#include <vector>

#include "platform/curl/curl_request.h"

namespace arbook {

namespace {

// The outcome is kept for the process: after a failed set-up, later calls return false without a
// new attempt.
bool InitCurlOnce() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

class CurlWebClient final : public WebClient {
 public:
  CurlWebClient(CURLM* multi, const CurlWebClientOptions& options)
      : multi_(multi), options_(options) {}

  ~CurlWebClient() override {
    // Handles still held by their owners read as aborted; the multi handle goes last.
    for (auto& r : running_) r->Abort();
    for (auto& r : queued_) r->Abort();
    running_.clear();
    queued_.clear();
    curl_multi_cleanup(multi_);
  }

  WebRequestPtr Head(const std::string& url) override { return Queue(WebMethod::Head, url); }
  WebRequestPtr Get(const std::string& url) override { return Queue(WebMethod::Get, url); }

  WebRequestPtr GetToFile(const std::string& url, const std::string& path) override {
    auto request = std::make_shared<CurlRequest>(WebMethod::Get, url, options_);
    request->SetFileDestination(path);
    queued_.push_back(request);
    return request;
  }

  WebRequestPtr PostForm(const std::string& url, const FormFields& fields) override {
    auto request = std::make_shared<CurlRequest>(WebMethod::Post, url, options_);
    request->SetFormBody(EncodeForm(fields));
    queued_.push_back(request);
    return request;
  }

  void Poll() override {
    // Orphans go first, so a request dropped before this Poll is never started.
    ReleaseOrphans();
    StartQueued();
    if (!running_.empty()) Drive();
    std::erase_if(running_, [](const std::shared_ptr<CurlRequest>& r) { return r->done(); });
  }

  std::size_t activeCount() const override { return running_.size() + queued_.size(); }

 private:
  WebRequestPtr Queue(WebMethod method, const std::string& url) {
    auto request = std::make_shared<CurlRequest>(method, url, options_);
    queued_.push_back(request);
    return request;
  }

  // A request only this client still holds has no one to report to.
  void ReleaseOrphans() {
    // Iterates by reference: a copied pointer would raise the count and hide every orphan.
    for (auto& r : running_) {
      if (r.use_count() == 1) r->Abort();
    }
    std::erase_if(running_, [](const std::shared_ptr<CurlRequest>& r) { return r->done(); });
    std::erase_if(queued_, [](const std::shared_ptr<CurlRequest>& r) {
      return r.use_count() == 1 || r->done();
    });
  }

  void StartQueued() {
    // Taking the list first leaves queued_ empty, and the loop runs on a vector that a new request
    // cannot change.
    std::vector<std::shared_ptr<CurlRequest>> starting;
    starting.swap(queued_);
    for (auto& r : starting) {
      if (!r->destination().empty()) {
        // Rebuilt for each request, so it includes the temp files of downloads started earlier in
        // this same loop.
        std::set<std::filesystem::path> inUse;
        for (const auto& other : running_) {
          if (!other->tempPath().empty()) inUse.insert(other->tempPath());
        }
        TempFile::RemoveStale(r->destination(), inUse);
      }
      // A request that fails to start has already been finished with its reason, so it is simply
      // not kept.
      if (r->Start(multi_, &receivedBytes_)) running_.push_back(std::move(r));
    }
  }

  // Keeps the transfers going while data is waiting, within the poll budget: on a fast link
  // one pass would otherwise take only what fits in one socket buffer per frame.
  void Drive() {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(options_.pollBudgetSeconds));
    for (;;) {
      const std::uint64_t before = receivedBytes_;
      int stillRunning = 0;
      curl_multi_perform(multi_, &stillRunning);
      CollectFinished();
      // Stops when nothing runs, when a pass brought no bytes or when the budget is spent (0.004 s
      // by default). The test follows the pass, so even a zero budget makes one pass.
      if (stillRunning == 0 || receivedBytes_ == before || Clock::now() >= deadline) break;
    }
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CurlRequest* request = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
      // The message is read before the handle leaves the multi handle, so it is still valid.
      const CURLcode result = msg->data.result;
      if (request != nullptr) request->Complete(result);
    }
  }

  CURLM* multi_;
  CurlWebClientOptions options_;
  std::vector<std::shared_ptr<CurlRequest>> queued_;
  std::vector<std::shared_ptr<CurlRequest>> running_;
  // Running requests add to this through a pointer, which Abort() clears before the client is
  // gone.
  std::uint64_t receivedBytes_ = 0;
};

}  // namespace

std::unique_ptr<WebClient> CreateCurlWebClient(const CurlWebClientOptions& options) {
  if (!InitCurlOnce()) return nullptr;
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return nullptr;
  return std::make_unique<CurlWebClient>(multi, options);
}

}  // namespace arbook
