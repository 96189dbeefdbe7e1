#pragma once
// One pattern for every device service (web, bundles, pictures, fonts, permissions, the AR kit,
// camera, microphone, ...): an interface, a sim implementation installed by the default
// set-up (backends/sim), and real backends that a host installs once at start-up
// (hosts/common) or a test fixture installs for its own run.
//
//   Service<PermissionService>::Install(&impl);      // the caller keeps impl alive
//   Service<PermissionService>::Current().Request("android.permission.CAMERA");
//
// An interface names itself for the set-up fault below with
//   static constexpr const char* kServiceName = "permissions";
// Slots may be read from any thread; installing happens at set-up, before the work starts.
// Test observations (calls recorded, what was requested) belong to the sim implementation,
// never to the interface.
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace arbook {

template <class Interface>
class Service {
 public:
  // The installed implementation; a slot nothing was installed into is a set-up fault, which
  // names the service and stops the process.
  static Interface& Current() {
    Interface* impl = slot_.load(std::memory_order_acquire);
    if (!impl) {
      std::fprintf(stderr, "arbook: no %s service installed (install the sim set or a backend first)\n",
                   Interface::kServiceName);
      std::abort();
    }
    return *impl;
  }
  // The installed implementation, or null.
  static Interface* Get() { return slot_.load(std::memory_order_acquire); }
  // Installs impl (null empties the slot) and returns what was installed before.
  static Interface* Install(Interface* impl) { return slot_.exchange(impl, std::memory_order_acq_rel); }
  // Empties the slot only if impl is what it holds, so an owner going away cannot remove a
  // later installation.
  static void Uninstall(Interface* impl) {
    Interface* expected = impl;
    slot_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
  }

 private:
  static inline std::atomic<Interface*> slot_{nullptr};
};

// Installs impl for the scope's lifetime and puts the previous implementation back after.
template <class Interface>
class ScopedService {
 public:
  explicit ScopedService(Interface& impl) : previous_(Service<Interface>::Install(&impl)) {}
  ~ScopedService() { Service<Interface>::Install(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  Interface* previous_;
};

}  // namespace arbook
