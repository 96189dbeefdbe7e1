/*
 * Steps a target's status once a frame from two stored times, the last verified frame and the
 * start of the current verified run, both updated before the status is judged.
 */
#include "platform/backends/opencv/target_status_machine.h"

namespace arbook::opencv {

int TargetStatusMachine::Update(double now, bool verified, bool predictable) {
  if (verified) {
    if (verifiedSince_ < 0 || now - lastVerified_ > timings_.graceSeconds) verifiedSince_ = now;
    lastVerified_ = now;
  } else if (now - lastVerified_ > timings_.graceSeconds) {
    verifiedSince_ = -1;
  }
  const double gap = now - lastVerified_;
  switch (status_) {
    case kNoPose:
      if (verified) status_ = kTracked;
      break;
    case kTracked:
      if (gap > timings_.graceSeconds) status_ = predictable ? kExtendedTracked : kNoPose;
      break;
    case kExtendedTracked:
      // With the default timings the pose is dropped once the gap passes 1.25 s, or at once when
      // it can no longer be predicted.
      if (!predictable || gap > timings_.graceSeconds + timings_.extendedSeconds)
        status_ = kNoPose;
      else if (verifiedSince_ >= 0 && now - verifiedSince_ >= timings_.returnSeconds)
        status_ = kTracked;
      break;
  }
  if (status_ == kNoPose) verifiedSince_ = -1;
  return status_;
}

void TargetStatusMachine::Reset() {
  status_ = kNoPose;
  lastVerified_ = 0;
  verifiedSince_ = -1;
}

}  // namespace arbook::opencv
