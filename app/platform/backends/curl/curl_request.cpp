/*
 * Carries one request from its description to its result on the main thread. Submit moves the
 * description into a shared transfer for the worker, Publish copies that transfer's progress until
 * it has ended, and Close or Abort ends the request early. Publish has nothing to read before
 * Submit, and once done() holds, none of these calls changes the result.
 */
#include "platform/backends/curl/curl_request.h"

namespace arbook {

CurlRequest::CurlRequest(TransferOrder order)
    : WebRequest(order.method, order.url), pending_(std::move(order)) {}

void CurlRequest::Submit(CurlWorker& worker) {
  if (done() || !pending_) return;
  pending_->timeoutSeconds = timeout();
  transfer_ = std::make_shared<CurlTransfer>(std::move(*pending_));
  pending_.reset();
  worker_ = &worker;
  worker.Submit(transfer_);
}

void CurlRequest::Mirror(bool* finished) {
  if (transfer_->headersVersion() != headersSeen_) {
    headersSeen_ = transfer_->headersVersion();
    SetResponseHeaders(transfer_->headers());
  }
  SetResponseCode(transfer_->status());
  SetExpectedBytes(transfer_->expectedBytes());
  SetDownloadedBytes(transfer_->receivedBytes());
  *finished = transfer_->outcome().finished;
  if (*finished) {
    TransferOutcome outcome = transfer_->TakeOutcome();
    if (outcome.status > 0) SetResponseCode(outcome.status);
    SetBody(std::move(outcome.body));
    Finish(std::move(outcome.networkError), std::move(outcome.statusLine));
  }
}

void CurlRequest::Publish() {
  if (done() || !transfer_) return;
  std::unique_lock lock(transfer_->mutex(), std::try_to_lock);
  if (!lock.owns_lock()) {
    SetDownloadedBytes(transfer_->receivedBytes());
    return;
  }
  bool finished = false;
  Mirror(&finished);
  if (finished) {
    // The mutex lives inside the transfer and this may be its last owner, so the lock must be
    // released before the reset.
    lock.unlock();
    transfer_.reset();
    worker_ = nullptr;
  }
}

void CurlRequest::Close() {
  worker_ = nullptr;
  if (done()) return;
  if (transfer_) {
    std::unique_lock lock(transfer_->mutex());
    bool finished = false;
    Mirror(&finished);
    if (finished) return;
  }
  pending_.reset();
  Finish("Request aborted", {});
}

void CurlRequest::Abort() {
  if (done()) return;
  if (!transfer_) {
    pending_.reset();
    Finish("Request aborted", {});
    return;
  }
  // From here on the worker sees the cancelled mark before it renames a file, so the old file
  // stays even if curl has already received everything.
  if (!transfer_->RequestCancel()) {
    // The transfer ended before the abort came; its own outcome stands.
    std::unique_lock lock(transfer_->mutex());
    bool finished = false;
    Mirror(&finished);
    return;
  }
  if (worker_ != nullptr) worker_->Cancel(transfer_);
  Finish("Request aborted", {});
}

}  // namespace arbook
