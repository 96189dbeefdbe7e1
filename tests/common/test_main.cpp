// The main of every test program: the sim services are installed before the tests run and put
// back in their start state before each test, so no test sees what an earlier one granted,
// typed or switched off.
#include <gtest/gtest.h>

#include "platform/backends/sim/sim_services.h"

namespace {

class FreshSimServices : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { arbook::InstallSimServices(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  arbook::InstallSimServices();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSimServices);
  return RUN_ALL_TESTS();
}
