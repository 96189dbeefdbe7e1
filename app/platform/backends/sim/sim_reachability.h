#pragma once
// Sim backend of the network reachability service (ReachabilityService,
// services/reachability_service.h).
// Implements:
//   - reachability as the host's --offline and the driver's `net` set it; reachable over the
//     local network by default.
#include "platform/services/reachability_service.h"

namespace arbook {

class SimReachability final : public ReachabilityService {
 public:
  NetworkReachability reachability() const override { return reachability_; }
  void Set(NetworkReachability r) { reachability_ = r; }
  void SetOnline(bool online) {
    reachability_ = online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  }

 private:
  NetworkReachability reachability_ = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace arbook
