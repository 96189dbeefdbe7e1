#pragma once
// The logged-in user. A new record is empty: strings absent (empty), date and time zero.
#include <array>
#include <string>

namespace arbook {

struct UserInfo {
  std::string id;
  std::string password;
  std::string userName;
  std::string eMail;
  std::array<float, 3> registerDate{};  // year, month, day
  std::array<float, 3> registerTime{};  // hour, minute, second
};

}  // namespace arbook
