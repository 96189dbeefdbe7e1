#pragma once
// The account service's protocol: the two form posts (log in, register), the checks made
// before anything is sent, and the mapping of the plain-text answers to a result code (-1
// success, 0 failure) and the text the user is shown. LoginController::StartNetwork and the
// start-up auto-login both speak it through these functions.
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"
#include "core/user_info.h"
#include "platform/services/web_request.h"

namespace arbook {

struct AccountResult {
  int pos = -1;
  std::string output;
};

namespace account {

constexpr const char* kLoginPage = "login.php";
constexpr const char* kRegisterPage = "register.php";
constexpr const char* kLoginSuccess = "Login Successfully ";
constexpr const char* kRegisterSuccess = "Register Success";

// The input checks: the last empty field in order reports its term's translation. Code -1
// with an empty text when every field is filled.
AccountResult CheckInputs(Enums::SignalType type, const std::vector<std::string>& inputs);

// The forms, in the field order the service expects.
FormFields LoginForm(const std::string& id, const std::string& password, const std::string& title,
                     const std::string& deviceCode);
FormFields RegisterForm(const std::vector<std::string>& inputs, const std::string& title);

// The longest an account request may take, connecting and waiting included: a dead or silent
// service then reports a failed request instead of leaving the screen (or start-up) waiting.
inline double requestTimeoutSeconds = 30;

// Posts a form to the account page, limited to requestTimeoutSeconds; a request that failed
// at once when no web client is installed.
WebRequestPtr Post(const std::string& page, const FormFields& form);

// The answer of a finished request, mapped by the operation's table. A failed request gives
// its error text.
AccountResult MapLoginAnswer(const WebRequest& request);
AccountResult MapRegisterAnswer(const WebRequest& request);
AccountResult MapLoginBody(std::string_view body);
AccountResult MapRegisterBody(std::string_view body);

// Fills name, e-mail, date and time from a successful login answer's lines. A "Register
// Date: " line not of the form Y-M-D h:m:s leaves the triple it cannot read at zero.
void FillFromLoginAnswer(UserInfo& user, std::string_view body);

// The text a request failure shows: the platform's error text, never empty.
std::string FailureText(const WebRequest& request);

}  // namespace account
}  // namespace arbook
