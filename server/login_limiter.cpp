/*
 * Keeps three tables of recent failure times, by ID and address pair, by address and by ID, and
 * turns their counts into a wait or a refusal. Admit only reads the counts; the caller reports the
 * outcome afterwards through Succeeded or Failed, and Failed is what adds entries. One mutex
 * guards all the tables, and the private helpers expect it to be held already.
 */
#include "server/login_limiter.h"

#include <algorithm>

namespace arbook {

// Times are appended in order, so expired ones sit at the front and dropping them there leaves
// exactly the failures still inside the window.
int LoginLimiter::Count(Map& map, const std::string& key, Clock::time_point now) {
  const auto it = map.find(key);
  if (it == map.end()) return 0;
  auto& times = it->second.failures;
  while (!times.empty() && now - times.front() >= limits_.window) times.pop_front();
  return static_cast<int>(times.size());
}

// With the default limits one failure gives 250 ms, two give 500 and five give 4000; six reach
// 8000 and are cut to 5000. The loop stops once the cap is reached, so a large count cannot
// overflow the delay.
std::chrono::milliseconds LoginLimiter::Delay(int count) const {
  if (count <= 0) return std::chrono::milliseconds(0);
  auto delay = limits_.firstDelay;
  for (int i = 1; i < count && delay < limits_.maxDelay; ++i) delay *= 2;
  return std::min(delay, limits_.maxDelay);
}

void LoginLimiter::Prune(Clock::time_point now) {
  // Forget keys with nothing in the window, so the maps stay as small as the last minute.
  if (now - lastPrune_ < limits_.window) return;
  lastPrune_ = now;
  for (Map* map : {&byPair_, &byAddress_, &byId_}) {
    for (auto it = map->begin(); it != map->end();) {
      const Entry& e = it->second;
      // The newest failure is at the back; once it has expired, so have the others.
      if (e.failures.empty() || now - e.failures.back() >= limits_.window) {
        it = map->erase(it);
      } else {
        ++it;
      }
    }
  }
}

LoginLimiter::Decision LoginLimiter::Admit(const std::string& id, const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  Prune(now);
  const std::string pair = PairKey(id, address);
  Decision d;
  const int pairCount = limits_.perIdAndAddress > 0 ? Count(byPair_, pair, now) : 0;
  const int addressCount = limits_.perAddress > 0 ? Count(byAddress_, address, now) : 0;
  if ((limits_.perIdAndAddress > 0 && pairCount >= limits_.perIdAndAddress) ||
      (limits_.perAddress > 0 && addressCount >= limits_.perAddress)) {
    d.refused = true;
    return d;
  }
  d.delay = std::max(Delay(pairCount), Delay(addressCount));
  if (limits_.perId > 0) {
    const auto it = byId_.find(id);
    // A full ID count only raises the delay to at least idDelay; it never sets refused.
    if (it != byId_.end() && Count(byId_, id, now) >= limits_.perId) d.delay = std::max(d.delay, limits_.idDelay);
  }
  return d;
}

void LoginLimiter::Succeeded(const std::string& id, const std::string& address) {
  std::lock_guard lock(mutex_);
  // The address and ID counts stay, so one good login does not wipe an address's other failures.
  byPair_.erase(PairKey(id, address));
}

void LoginLimiter::Failed(const std::string& id, const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const std::string pair = PairKey(id, address);
  if (limits_.perIdAndAddress > 0) byPair_[pair].failures.push_back(now);
  if (limits_.perAddress > 0) byAddress_[address].failures.push_back(now);
  if (limits_.perId > 0) byId_[id].failures.push_back(now);
}

void LoginLimiter::Dropped(const std::string&, const std::string&) {
  // Nothing was counted at admission, so nothing is given back.
}

}  // namespace arbook
