#pragma once
// The AR kit's object tracker as the app switches it: started and stopped by the screens and
// popups, asked whether it runs. The AR layer loads its data sets into it; the sim backend
// only keeps the state, the camera backend runs recognition while it is active.
#include <string>
#include <vector>

namespace arbook {

class ObjectTracker {
 public:
  static ObjectTracker& Instance();

  bool Start();
  void Stop();
  bool IsActive() const { return active_; }
  // Every Start and Stop in order, for tests ("start", "stop").
  const std::vector<std::string>& history() const { return history_; }
  void Reset();

 private:
  bool active_ = false;
  std::vector<std::string> history_;
};

}  // namespace arbook
