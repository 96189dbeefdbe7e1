/*
 * Holds recent failure times per key in two maps and decides from them whether another login may
 * be tried. Failed appends a time at the back, and Under drops aged ones from the front before it
 * counts. Both public methods take the one mutex, and the two private helpers rely on it being
 * held.
 */
#include "server/login_limiter.h"

namespace arbook {

bool LoginLimiter::Under(std::unordered_map<std::string, Times>& map, const std::string& key, int limit,
                         Clock::time_point now) {
  if (limit <= 0) return true;
  auto it = map.find(key);
  if (it == map.end()) return true;
  Times& times = it->second;
  while (!times.empty() && now - times.front() >= window_) times.pop_front();
  return static_cast<int>(times.size()) < limit;
}

void LoginLimiter::Prune(Clock::time_point now) {
  // Forget keys whose failures have all aged out, so the maps stay as small as the last minute.
  if (now - lastPrune_ < window_) return;
  lastPrune_ = now;
  for (auto* map : {&byId_, &byAddress_}) {
    for (auto it = map->begin(); it != map->end();) {
      if (it->second.empty() || now - it->second.back() >= window_) {
        // erase returns the next iterator; incrementing the erased one would be undefined.
        it = map->erase(it);
      } else {
        ++it;
      }
    }
  }
}

bool LoginLimiter::Allowed(const std::string& id, const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  Prune(now);
  return Under(byId_, id, perId_, now) && Under(byAddress_, address, perAddress_, now);
}

void LoginLimiter::Failed(const std::string& id, const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (perId_ > 0) byId_[id].push_back(now);
  if (perAddress_ > 0) byAddress_[address].push_back(now);
}

}  // namespace arbook
