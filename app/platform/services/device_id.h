#pragma once
// The device's unique identifier, as the platform reports it: stable for one device and one
// app, and never a raw hardware or system id.
#include <string>

namespace arbook {

class DeviceIdentity {
 public:
  static constexpr const char* kServiceName = "device id";
  virtual ~DeviceIdentity() = default;

  virtual std::string UniqueIdentifier() = 0;
};

}  // namespace arbook
