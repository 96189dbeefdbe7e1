/*
 * Runs curl transfers on a thread of its own, the only one that starts, drives or ends them.
 * Submit and Cancel put transfers on two lists under the mutex and wake the thread. Each pass of
 * Run() takes both lists, starts and cancels what they hold, lets curl move data, completes what
 * has ended and then sleeps in curl_multi_poll.
 */
#include "platform/backends/curl/curl_worker.h"

#include <algorithm>
#include <set>

namespace arbook {

namespace {

// How long the thread sleeps at most when nothing happens; curl wakes it sooner for its own
// timers and the main thread wakes it for new work.
constexpr int kIdleWaitMs = 1000;

}  // namespace

std::unique_ptr<CurlWorker> CurlWorker::Create() {
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return nullptr;
  return std::unique_ptr<CurlWorker>(new CurlWorker(multi));
}

CurlWorker::CurlWorker(CURLM* multi) : multi_(multi) {
  // Started in the body, not in the initialiser list: mutex_ and the lists are declared after
  // thread_, and Run() uses them immediately.
  thread_ = std::thread([this] { Run(); });
}

CurlWorker::~CurlWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(multi_);
  // Run() cancels the remaining transfers before it returns, so the multi handle may be cleaned up
  // only after the join.
  thread_.join();
  curl_multi_cleanup(multi_);
}

void CurlWorker::Submit(std::shared_ptr<CurlTransfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    toStart_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multi_);
}

void CurlWorker::Cancel(std::shared_ptr<CurlTransfer> transfer) {
  {
    std::lock_guard lock(mutex_);
    toCancel_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(multi_);
}

void CurlWorker::StartTransfer(const std::shared_ptr<CurlTransfer>& transfer) {
  if (!transfer->destination().empty()) {
    std::set<std::filesystem::path> inUse;
    for (const auto& other : running_) {
      if (!other->tempPath().empty()) inUse.insert(other->tempPath());
    }
    TempFile::RemoveStale(transfer->destination(), inUse);
  }
  if (transfer->Start(multi_)) running_.push_back(transfer);
}

void CurlWorker::Run() {
  for (;;) {
    std::vector<std::shared_ptr<CurlTransfer>> starting, cancelling;
    bool stop;
    {
      // Swapping the lists out keeps the lock short; starting a transfer may touch the disk, and
      // Submit and Cancel must not wait for that.
      std::lock_guard lock(mutex_);
      starting.swap(toStart_);
      cancelling.swap(toCancel_);
      stop = stopping_;
    }
    // Starts come before cancels because a transfer submitted and cancelled between two passes is
    // on both lists. In the other order it would be cancelled first and then run anyway.
    for (const auto& t : starting) StartTransfer(t);
    for (const auto& t : cancelling) {
      t->Cancel();
      std::erase(running_, t);
    }
    if (stop) break;
    int stillRunning = 0;
    curl_multi_perform(multi_, &stillRunning);
    CollectFinished();
    // A wakeup sent before this call is remembered by curl and ends the wait at once, so work
    // queued after the swap above does not sit out the idle time.
    curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
  }
  for (const auto& t : running_) t->Cancel();
  running_.clear();
}

void CurlWorker::CollectFinished() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CurlTransfer* transfer = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &transfer);
    // Read before the handle leaves the multi handle, which ends the message's life.
    const CURLcode result = msg->data.result;
    const auto it = std::find_if(running_.begin(), running_.end(),
                                 [&](const auto& t) { return t.get() == transfer; });
    if (it == running_.end()) continue;
    // The copy keeps the transfer alive through Complete(), since erasing the entry may drop the
    // last other reference.
    const std::shared_ptr<CurlTransfer> done = *it;
    running_.erase(it);
    done->Complete(result);
  }
}

}  // namespace arbook
