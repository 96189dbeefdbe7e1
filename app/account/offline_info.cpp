/*
 * Keeps one login in a small text file so that it can be restored without a network. The writer
 * puts six values on a line each, the password in protected form, and the reader takes them back
 * by line number, so both must agree on the order. Reading builds a fresh record and returns it
 * only when every part was understood; otherwise the caller gets null.
 */
#include <charconv>
#include <filesystem>

#include "account/login_controller.h"
#include "account/remembered_login.h"
#include "core/data.h"
#include "platform/engine/atomic_file.h"
#include "platform/engine/diagnostics.h"
#include "platform/services/application.h"

namespace arbook {

namespace {

// Whole numbers come out without a decimal point, 5.0f as "5", which ParseTriple needs because it
// reads integers.
std::string Plain(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string Triple(const std::array<float, 3>& t) { return Plain(t[0]) + "," + Plain(t[1]) + "," + Plain(t[2]); }

// Reads "2021,3,5" into {2021, 3, 5}. The output is assigned only after all three parts were read,
// so a failure leaves it untouched.
bool ParseTriple(std::string_view line, std::array<float, 3>& out) {
  std::array<float, 3> values{};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = line.find(',', start);
    // A comma must follow the first two parts and must not follow the third, so "2021,3" and
    // "2021,3,5,7" both fail.
    if ((i < 2) != (comma != std::string_view::npos)) return false;
    const std::string_view part = line.substr(start, i < 2 ? comma - start : std::string_view::npos);
    int v = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The number has to fill its whole part: "3.5", "3 " and an empty part are refused.
    if (ec != std::errc() || ptr != part.data() + part.size() || part.empty()) return false;
    values[i] = static_cast<float>(v);
    // After the third part comma is npos and this wraps to 0, which does not matter because the
    // loop ends.
    start = comma + 1;
  }
  out = values;
  return true;
}

// A record is small; anything larger is not one of ours.
constexpr std::size_t kMaxRecord = 64 * 1024;

}  // namespace

std::string LoginController::OfflineInfoPath() { return Application::persistentDataPath() + "/Data/offlineInfo"; }

bool LoginController::WriteOfflineInfo() {
  Data* data = Data::data();
  return data && data->l_UserInfo && WriteOfflineInfo(*data->l_UserInfo);
}

bool LoginController::WriteOfflineInfo(const UserInfo& user) {
  const std::string folder = Application::persistentDataPath() + "/Data/";
  if (!MakeDirectories(folder)) return false;
  // Without a protected form there is no usable record: keep none rather than a clear text.
  const std::optional<std::string> password = remembered_login::Protect(user.password);
  if (!password) {
    // An older record goes too, or the next offline start would read that one.
    RemoveOfflineInfo();
    return false;
  }
  std::string text;
  // This order is the file format; ReadOfflineInfo picks the lines by the same positions.
  for (const std::string& line :
       {user.id, *password, user.userName, user.eMail, Triple(user.registerDate), Triple(user.registerTime)}) {
    text += line;
    text += '\n';
  }
  return WriteFileAtomically(OfflineInfoPath(), text);
}

std::shared_ptr<UserInfo> LoginController::ReadOfflineInfo() {
  ErrorOr<std::string> read = ReadRegularFile(OfflineInfoPath(), kMaxRecord);
  if (!read) {
    // A missing file is the normal logged-out case and is not reported; other read failures are.
    if (ReadFailureOf(read.error()) != ReadFailure::missing)
      Diagnostics::Report("offline record: " + OfflineInfoPath() + " is " + read.error().message());
    return nullptr;
  }
  const std::string& text = *read;

  std::vector<std::string> lines;
  std::size_t start = 0;
  // The bound includes the end of the text, so the final line break yields one more, empty line. A
  // written record therefore splits into seven entries, which is why the check below asks for at
  // least six.
  while (start <= text.size()) {
    const std::size_t at = text.find('\n', start);
    if (at == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  auto damaged = [](const char* why) {
    Diagnostics::Report("offline record: " + OfflineInfoPath() + " is damaged (" + why + "); starting logged out");
    return nullptr;
  };
  if (lines.size() < 6) return damaged("fewer than six lines");

  auto user = std::make_shared<UserInfo>();
  user->id = lines[0];
  const std::optional<std::string> password = remembered_login::Unprotect(lines[1]);
  if (!password) return damaged("the password does not decrypt");
  user->password = *password;
  user->userName = lines[2];
  user->eMail = lines[3];
  if (!ParseTriple(lines[4], user->registerDate) || !ParseTriple(lines[5], user->registerTime))
    return damaged("a date or time is not three numbers");
  return user;
}

void LoginController::RemoveOfflineInfo() {
  std::error_code ec;
  // With an error code, remove does not throw, and a file that is already gone is no error.
  std::filesystem::remove(OfflineInfoPath(), ec);
}

}  // namespace arbook
