#pragma once
// Live connections per client address, bounded: one address (a single client opening
// hundreds of connections that send nothing) cannot take every connection the server handles.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace arbook {

class AddressLimit {
 public:
  explicit AddressLimit(std::size_t maxPerAddress);

  // Counts one more connection from `address` and returns true, or returns false and counts
  // nothing when the address already has the most it may.
  bool Enter(const std::string& address);
  // Ends one connection counted by Enter().
  void Leave(const std::string& address);

 private:
  std::mutex mutex_;
  std::map<std::string, std::size_t> live_;  // only addresses with live connections
  std::size_t max_;
};

}  // namespace arbook
