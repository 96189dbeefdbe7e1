/*
 * Keeps one client's list of requests and moves them along from the main thread. Each call queues
 * a request and returns a shared handle to it; nothing is sent until Poll hands it to the worker,
 * and later Polls mirror its progress until it is done and leaves the list. The worker shares only
 * the transfer inside a request, not the request itself.
 */
#include "platform/backends/curl/curl_web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/backends/curl/curl_request.h"
#include "platform/backends/curl/curl_worker.h"

namespace arbook {

namespace {

// The result is remembered, so after a failed setup later calls return false without a new try.
bool InitCurlOnce() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

class CurlWebClient final : public WebClient {
 public:
  CurlWebClient(std::unique_ptr<CurlWorker> worker, const CurlWebClientOptions& options)
      : worker_(std::move(worker)), options_(options) {}

  ~CurlWebClient() override {
    // The worker cancels what still runs; handles their owners keep read as aborted.
    worker_.reset();
    // Close ends a request that has no finished outcome as aborted, which is only true once the
    // worker no longer runs it.
    for (auto& r : requests_) r->Close();
  }

  WebRequestPtr Head(const std::string& url) override { return Queue({WebMethod::Head, url}); }
  WebRequestPtr Get(const std::string& url) override { return Queue({WebMethod::Get, url}); }

  WebRequestPtr GetToFile(const std::string& url, const std::string& path) override {
    TransferOrder order{WebMethod::Get, url};
    order.destination = path;
    return Queue(std::move(order));
  }

  WebRequestPtr PostForm(const std::string& url, const FormFields& fields) override {
    TransferOrder order{WebMethod::Post, url};
    order.formBody = EncodeForm(fields);
    return Queue(std::move(order));
  }

  void Poll() override {
    for (auto& r : requests_) {
      // A request only this client still holds has no one to report to.
      if (r.use_count() == 1) {
        r->Abort();
      } else if (!r->submitted()) {
        // Waiting until this point lets the caller still set a timeout after Get or PostForm has
        // returned.
        r->Submit(*worker_);
      } else {
        r->Publish();
      }
    }
    // Removal waits until the loop is over, as erasing inside it would break the iteration. An
    // owner's handle stays valid, since it shares ownership.
    std::erase_if(requests_, [](const std::shared_ptr<CurlRequest>& r) { return r->done(); });
  }

  std::size_t activeCount() const override {
    return static_cast<std::size_t>(std::count_if(
        requests_.begin(), requests_.end(), [](const auto& r) { return !r->done(); }));
  }

 private:
  WebRequestPtr Queue(TransferOrder order) {
    order.options = options_;
    auto request = std::make_shared<CurlRequest>(std::move(order));
    requests_.push_back(request);
    return request;
  }

  std::unique_ptr<CurlWorker> worker_;
  CurlWebClientOptions options_;
  std::vector<std::shared_ptr<CurlRequest>> requests_;
};

}  // namespace

std::unique_ptr<WebClient> CreateCurlWebClient(const CurlWebClientOptions& options) {
  if (!InitCurlOnce()) return nullptr;
  auto worker = CurlWorker::Create();
  if (!worker) return nullptr;
  return std::make_unique<CurlWebClient>(std::move(worker), options);
}

}  // namespace arbook
