#pragma once
// Failed logins, counted so that a stranger cannot use them against an account's owner:
// per (ID, client address) and per client address, each failure within a sliding window
// makes the next attempt wait longer (doubling up to a cap), and once a count reaches its
// limit the answer is a refusal at once. Failures of one ID from all addresses together
// only slow its logins, never refuse them, so ten addresses guessing one ID cannot lock its
// owner out. Only decided attempts count: parallel logins of one user must all get in, and
// one address's guesses in flight are bounded by its connections.
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace arbook {

class LoginLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  struct Limits {
    int perIdAndAddress = 10;  // 0 turns the count off
    int perAddress = 30;
    int perId = 10;  // past this many, every login of the ID waits idDelay
    std::chrono::milliseconds firstDelay{250};
    std::chrono::milliseconds maxDelay{5000};
    std::chrono::milliseconds idDelay{1000};
    std::chrono::seconds window{60};
  };
  struct Decision {
    bool refused = false;
    std::chrono::milliseconds delay{0};  // wait this long before checking the password
  };

  explicit LoginLimiter(Limits limits) : limits_(limits) {}

  // Decides on an attempt; it counts once it is reported below.
  Decision Admit(const std::string& id, const std::string& address, Clock::time_point now = Clock::now());
  // The password was right: the pair's failures are forgotten.
  void Succeeded(const std::string& id, const std::string& address);
  void Failed(const std::string& id, const std::string& address, Clock::time_point now = Clock::now());
  // The attempt could not be decided (the store was unreachable): it counts for nothing.
  void Dropped(const std::string& id, const std::string& address);

 private:
  struct Entry {
    std::deque<Clock::time_point> failures;
  };
  using Map = std::unordered_map<std::string, Entry>;
  int Count(Map& map, const std::string& key, Clock::time_point now);
  std::chrono::milliseconds Delay(int count) const;
  void Prune(Clock::time_point now);
  static std::string PairKey(const std::string& id, const std::string& address) { return address + '\n' + id; }

  Limits limits_;
  std::mutex mutex_;
  Map byPair_, byAddress_, byId_;
  Clock::time_point lastPrune_{};
};

}  // namespace arbook
