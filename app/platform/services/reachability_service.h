#pragma once
// The network reachability service (Service<ReachabilityService>): whether the internet can be
// reached and how. The sim follows the host's --offline and the driver's `net`.
#include "platform/engine/service.h"

namespace arbook {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class ReachabilityService {
 public:
  static constexpr const char* kServiceName = "network reachability";
  virtual ~ReachabilityService() = default;
  virtual NetworkReachability reachability() const = 0;
};

}  // namespace arbook
