#pragma once
// Counts failed logins per ID and per address over a sliding minute; once either reaches its
// limit, further attempts are refused until the oldest failure is a minute old.
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace arbook {

class LoginLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // A limit of 0 turns that count off.
  LoginLimiter(int perId, int perAddress, std::chrono::seconds window = std::chrono::seconds(60))
      : perId_(perId), perAddress_(perAddress), window_(window) {}

  bool Allowed(const std::string& id, const std::string& address, Clock::time_point now = Clock::now());
  void Failed(const std::string& id, const std::string& address, Clock::time_point now = Clock::now());

 private:
  using Times = std::deque<Clock::time_point>;
  bool Under(std::unordered_map<std::string, Times>& map, const std::string& key, int limit, Clock::time_point now);
  void Prune(Clock::time_point now);

  int perId_, perAddress_;
  std::chrono::seconds window_;
  std::mutex mutex_;
  std::unordered_map<std::string, Times> byId_, byAddress_;
  Clock::time_point lastPrune_{};
};

}  // namespace arbook
