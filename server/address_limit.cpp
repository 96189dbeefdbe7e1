/*
 * Counts live connections in a locked map, dropping an address when its count returns to zero.
 */
#include "server/address_limit.h"

namespace arbook {

AddressLimit::AddressLimit(std::size_t maxPerAddress) : max_(maxPerAddress > 0 ? maxPerAddress : 1) {}

bool AddressLimit::Enter(const std::string& address) {
  std::lock_guard lock(mutex_);
  // A new address starts at 0, and max_ is at least 1, so a refusal never leaves an empty entry
  // behind.
  std::size_t& count = live_[address];
  if (count >= max_) return false;
  ++count;
  return true;
}

void AddressLimit::Leave(const std::string& address) {
  std::lock_guard lock(mutex_);
  const auto it = live_.find(address);
  if (it == live_.end()) return;
  if (--it->second == 0) live_.erase(it);
}

}  // namespace arbook
