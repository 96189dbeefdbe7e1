// Service slots and the sim set: what is installed is what is reached, an owner going away
// never removes a later installation, an empty slot is a set-up fault that names the service,
// and installing the sim set puts every device back in its start state.
#include <gtest/gtest.h>

#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/service.h"
#include "platform/services/application.h"
#include "platform/services/microphone.h"
#include "platform/services/permissions.h"

namespace arbook {
namespace {

struct Greeter {
  static constexpr const char* kServiceName = "greeter";
  virtual ~Greeter() = default;
  virtual int Id() const = 0;
};
struct NumberedGreeter final : Greeter {
  explicit NumberedGreeter(int n) : n(n) {}
  int Id() const override { return n; }
  int n;
};

TEST(ServiceTest, InstallUninstallAndScopesKeepTheRightImplementation) {
  NumberedGreeter one(1), two(2), three(3);
  EXPECT_EQ(Service<Greeter>::Get(), nullptr);
  EXPECT_EQ(Service<Greeter>::Install(&one), nullptr);
  EXPECT_EQ(Service<Greeter>::Install(&two), &one);
  // The first owner going away leaves the second one's installation alone.
  Service<Greeter>::Uninstall(&one);
  EXPECT_EQ(Service<Greeter>::Current().Id(), 2);
  {
    ScopedService<Greeter> scoped(three);
    EXPECT_EQ(Service<Greeter>::Current().Id(), 3);
  }
  EXPECT_EQ(Service<Greeter>::Current().Id(), 2);
  Service<Greeter>::Uninstall(&two);
  EXPECT_EQ(Service<Greeter>::Get(), nullptr);
}

TEST(ServiceDeathTest, AnEmptySlotIsASetUpFaultThatNamesTheService) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Service<Greeter>::Current(), "no greeter service installed");
}

TEST(SimServicesTest, InstallingPutsEveryDeviceBackInItsStartState) {
  SimServiceSet& sims = SimServices();
  sims.permissions.Deny("android.permission.CAMERA");
  Permissions::RequestUserPermission("android.permission.CAMERA");
  sims.reachability.SetOnline(false);
  sims.language.Set("Korean");
  sims.keyboard.SetSupported(false);
  sims.keyboard.SetHeight(10);
  sims.microphone.HearSine(440);
  ASSERT_TRUE(Microphone::Start(1, 44100).ok());
  sims.microphone.SetPresent(false);
  // A host's real implementation in a slot is replaced by the sim again.
  struct Refusing final : PermissionService {
    bool IsGranted(const std::string&) const override { return false; }
    void Request(const std::string&) override {}
  } refusing;
  Service<PermissionService>::Install(&refusing);

  InstallSimServices();
  EXPECT_EQ(Service<PermissionService>::Get(), &sims.permissions);
  EXPECT_TRUE(Permissions::HasUserAuthorizedPermission("android.permission.CAMERA"));
  EXPECT_TRUE(sims.permissions.requests().empty());
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Application::systemLanguage(), "English");
  EXPECT_TRUE(sims.keyboard.supported());
  EXPECT_EQ(Service<SoftKeyboard>::Get(), &sims.keyboard);
  sims.keyboard.Open(nullptr);
  EXPECT_EQ(sims.keyboard.height(), 760);
  EXPECT_EQ(Service<MicrophoneService>::Get(), &sims.microphone);
  EXPECT_EQ(sims.microphone.hearing(), 0);
  EXPECT_FALSE(Microphone::IsRecording());
  EXPECT_EQ(Microphone::Position(), 0);
  EXPECT_TRUE(Microphone::Start(1, 44100).ok());
}

}  // namespace
}  // namespace arbook
