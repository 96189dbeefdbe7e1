// The status machine on frame patterns: eight frames a second, 'V' a verified frame, '.' a frame
// without verification while the pose can be predicted, 'x' one where it cannot; the expected
// text gives the status after each frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/backends/opencv/target_status_machine.h"

namespace arbook::testing {
namespace {

using opencv::StatusTimings;
using opencv::TargetStatusMachine;

std::string Feed(TargetStatusMachine& machine, const std::string& frames, double& time) {
  std::string out;
  for (char c : frames) {
    time += 0.125;
    out += char('0' + machine.Update(time, c == 'V', c != 'x'));
  }
  return out;
}

struct Case {
  const char* what;
  const char* frames;
  const char* statuses;
};

TEST(TargetStatusMachine, StatusesFollowVerificationWithHysteresis) {
  // Grace 0.25 s (two missed frames), extended 1 s after it, back to tracked after 0.3 s of
  // steady verification (the fourth verified frame).
  const Case cases[] = {
      {"tracked from the first verification", "V", "3"},
      {"nothing seen, no pose", "....", "0000"},
      {"short gaps stay tracked", "V..V..V..V", "3333333333"},
      {"a page leaving the view: tracked, extended, no pose", "V..............", "333444444440000"},
      {"a pose that cannot be predicted is lost after the grace", "Vxxxx", "33300"},
      {"extended turns tracked only after steady verification", "V...VVVVV", "333444433"},
      {"single sightings keep extended without returning", "V...V...V...V...", "3334444444444444"},
      {"prediction lost while extended", "V....x", "333440"},
      {"a new sighting after no pose is a new find", "V...........V", "3334444444403"},
  };
  for (const Case& c : cases) {
    TargetStatusMachine machine{StatusTimings{}};
    double time = 0;
    EXPECT_EQ(Feed(machine, c.frames, time), c.statuses) << c.what;
  }
}

TEST(TargetStatusMachine, ResetGivesNoPoseAndAFreshStart) {
  TargetStatusMachine machine;
  double time = 0;
  ASSERT_EQ(Feed(machine, "VVV...", time), "333334");
  machine.Reset();
  EXPECT_EQ(machine.status(), TargetStatusMachine::kNoPose);
  // The old sighting is gone: no extended tracking lingers, and the next verification is tracked.
  EXPECT_EQ(Feed(machine, "..V", time), "003");
}

TEST(TargetStatusMachine, IrregularFrameTimesUseTimeNotFrameCounts) {
  TargetStatusMachine machine;
  EXPECT_EQ(machine.Update(1.0, true, true), 3);
  EXPECT_EQ(machine.Update(1.2, false, true), 3);   // within the grace
  EXPECT_EQ(machine.Update(1.3, false, true), 4);   // one late frame past it
  EXPECT_EQ(machine.Update(2.2, false, true), 4);
  EXPECT_EQ(machine.Update(2.3, false, true), 0);   // 1.3 s without verification
}

}  // namespace
}  // namespace arbook::testing
