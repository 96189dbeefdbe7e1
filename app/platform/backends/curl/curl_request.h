#pragma once
// The main thread's side of a curl transfer: the WebRequest the app holds. It waits as a
// description until the next Poll() hands it to the worker, then mirrors the transfer's state
// each Poll().
#include <memory>
#include <optional>

#include "platform/backends/curl/curl_transfer.h"
#include "platform/backends/curl/curl_worker.h"
#include "platform/services/web_request.h"

namespace arbook {

class CurlRequest final : public WebRequest {
 public:
  explicit CurlRequest(TransferOrder order);

  bool submitted() const { return transfer_ != nullptr; }
  // Hands the request to the worker with the settings it has now (its timeout included).
  void Submit(CurlWorker& worker);
  // Mirrors the transfer; never waits for the worker (a busy transfer is read next time).
  void Publish();
  // The client is closing: the worker has stopped, whatever the transfer did is final.
  void Close();

  void Abort() override;

 private:
  // Takes over what the transfer published; call with its mutex held.
  void Mirror(bool* finished);

  std::optional<TransferOrder> pending_;
  std::shared_ptr<CurlTransfer> transfer_;
  CurlWorker* worker_ = nullptr;
  unsigned headersSeen_ = 0;
};

}  // namespace arbook
