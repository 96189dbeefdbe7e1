#pragma once
// The status of one image target as the kit reports it, from what each camera frame shows of
// it. Hysteresis keeps one sighting of a page one found event: a target stays tracked through
// short gaps in verification, turns extended tracked only after a longer gap while its pose can
// still be predicted, needs a steady run of verified frames to turn tracked again, and loses
// its pose after a further while. Pure logic, driven by frame times.
namespace arbook::opencv {

struct StatusTimings {
  double graceSeconds = 0.25;     // a verification gap this short keeps a target tracked
  double extendedSeconds = 1.0;   // extended tracked lasts this long after the grace
  double returnSeconds = 0.3;     // verified this long without a gap, extended turns tracked
};

class TargetStatusMachine {
 public:
  // The kit's numbering.
  static constexpr int kNoPose = 0, kTracked = 3, kExtendedTracked = 4;

  explicit TargetStatusMachine(StatusTimings timings = {}) : timings_(timings) {}

  // One frame at time `now` (seconds, never decreasing): whether the target was found and
  // checked in it, and whether its pose can still be predicted. Returns the status after it.
  int Update(double now, bool verified, bool predictable);
  // Back to no pose, as at the start.
  void Reset();
  int status() const { return status_; }

 private:
  StatusTimings timings_;
  int status_ = kNoPose;
  double lastVerified_ = 0;
  double verifiedSince_ = -1;  // start of the current run of verified frames; -1 outside one
};

}  // namespace arbook::opencv
