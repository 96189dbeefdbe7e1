/*
 * Builds the login and register forms, posts them and turns the plain-text answers into an
 * AccountResult. A caller runs CheckInputs first, sends a form through Post, waits until the
 * request is done and hands it to MapLoginAnswer or MapRegisterAnswer. After a successful login
 * FillFromLoginAnswer goes through the same body again for the user's details. No state is kept
 * between calls.
 */
#include "account/account_client.h"

#include <array>
#include <charconv>

#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "platform/engine/service.h"
#include "platform/services/web_request.h"

namespace arbook::account {

namespace {

std::string Tr(const char* key) { return LocalizationManager::Current().Translate(key); }

bool Contains(std::string_view body, std::string_view text) { return body.find(text) != std::string_view::npos; }

// A request that could not be sent: no web client is installed.
class UnsentRequest : public WebRequest {
 public:
  explicit UnsentRequest(std::string url) : WebRequest(WebMethod::Post, std::move(url)) { Finish("No web client", ""); }
  void Abort() override {}
};

// The parts are views into `text`, which must outlive them. Empty parts are kept: "a,,b" gives
// three, and an empty text gives one empty part, so the result is never an empty vector.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// Three integers joined by `sep`, or nothing at all.
bool ParseTriple(std::string_view text, char sep, std::array<float, 3>& out) {
  const std::vector<std::string_view> parts = Split(text, sep);
  if (parts.size() != 3) return false;
  std::array<float, 3> values{};
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    const char* end = parts[i].data() + parts[i].size();
    auto [ptr, ec] = std::from_chars(parts[i].data(), end, v);
    // The number must fill its whole part, so "5x" and an empty part are refused. `out` is
    // assigned only after all three have parsed; a failure leaves it as it was.
    if (ec != std::errc() || ptr != end) return false;
    values[i] = static_cast<float>(v);
  }
  out = values;
  return true;
}

std::string Without(std::string_view line, std::string_view label) {
  std::string s(line);
  const std::size_t at = s.find(label);
  if (at != std::string::npos) s.erase(at, label.size());
  return s;
}

}  // namespace

AccountResult CheckInputs(Enums::SignalType type, const std::vector<std::string>& inputs) {
  AccountResult r;
  static constexpr std::array<const char*, 4> keys = {"UI_error_empty_ID", "UI_error_empty_PW", "UI_error_empty_Name",
                                                      "UI_error_empty_Email"};
  const std::size_t count = type == Enums::SignalType::Login ? 2 : 4;
  // The loop runs on after a hit, so a later empty field replaces the message of an earlier one:
  // for a register with {"", "pw", "", "a@b"} the name's message remains. A field missing from a
  // short vector counts as empty, which lets StartNetwork index the inputs once this check has
  // passed.
  for (std::size_t i = 0; i < count; ++i) {
    if (i >= inputs.size() || inputs[i].empty()) {
      r.pos = 0;
      r.output = Tr(keys[i]);
    }
  }
  return r;
}

FormFields LoginForm(const std::string& id, const std::string& password, const std::string& title,
                     const std::string& deviceCode) {
  return {{"user_id", id}, {"user_pwd", password}, {"title", title}, {"device_code", deviceCode}};
}

FormFields RegisterForm(const std::vector<std::string>& inputs, const std::string& title) {
  auto at = [&](std::size_t i) { return i < inputs.size() ? inputs[i] : std::string(); };
  return {{"title", title}, {"username", at(0)}, {"password", at(1)},
          {"name", at(2)},  {"email", at(3)},    {"submitted", "submit"}};
}

WebRequestPtr Post(const std::string& page, const FormFields& form) {
  const std::string url = Settings::Current().AccountUrl(page);
  WebClient* client = Service<WebClient>::Get();
  if (!client) return std::make_shared<UnsentRequest>(url);
  WebRequestPtr request = client->PostForm(url, form);
  request->SetTimeout(requestTimeoutSeconds);
  return request;
}

std::string FailureText(const WebRequest& request) {
  return request.error().empty() ? std::string("Request failed") : request.error();
}

AccountResult MapLoginBody(std::string_view body) {
  // Refusals must equal the whole body, while the success text is only searched for, because a
  // successful answer also carries the user's detail lines. An unknown answer is shown to the user
  // as it came.
  if (body == "Wrong UserID") return {0, Tr("UI_error_login_ID")};
  if (body == "Wrong Password") return {0, Tr("UI_error_login_PW")};
  if (body == "Email has not been verified") return {0, Tr("UI_error_login_Email")};
  if (Contains(body, kLoginSuccess)) return {-1, ""};
  return {0, std::string(body)};
}

AccountResult MapRegisterBody(std::string_view body) {
  static constexpr std::array<std::pair<const char*, const char*>, 8> refusals = {{
      {"ID Empty", "UI_error_empty_ID"},
      {"password Empty", "UI_error_empty_PW"},
      {"Name Empty", "UI_error_empty_Name"},
      {"Email Empty", "UI_error_empty_Email"},
      {"Invalid ID format", "UI_error_wrong_ID"},
      {"a valid email value", "UI_error_wrong_Email"},
      {"This ID is already used", "UI_error_used_ID"},
      {"This email is already registered", "UI_error_used_Email"},
  }};
  // Refusals are tried before the success text and in table order; a body that matches several
  // gets the first one's message.
  for (const auto& [text, key] : refusals)
    if (Contains(body, text)) return {0, Tr(key)};
  if (Contains(body, "Successfully Registered User")) return {-1, kRegisterSuccess};
  return {0, std::string(body)};
}

AccountResult MapLoginAnswer(const WebRequest& request) {
  // Transport and HTTP errors are settled before the body is looked at, so the text of an error
  // page is not taken for an answer.
  if (request.isNetworkError() || request.isHttpError()) return {0, FailureText(request)};
  return MapLoginBody(request.text());
}

AccountResult MapRegisterAnswer(const WebRequest& request) {
  if (request.isNetworkError() || request.isHttpError()) return {0, FailureText(request)};
  return MapRegisterBody(request.text());
}

void FillFromLoginAnswer(UserInfo& user, std::string_view body) {
  static constexpr std::string_view nameLabel = "User Name: ";
  static constexpr std::string_view mailLabel = "User email: ";
  static constexpr std::string_view dateLabel = "Register Date: ";
  for (std::string_view line : Split(body, '\n')) {
    if (Contains(line, nameLabel)) user.userName = Without(line, nameLabel);
    if (Contains(line, mailLabel)) user.eMail = Without(line, mailLabel);
    if (Contains(line, dateLabel)) {
      // `rest` needs a name of its own because `parts` holds views into it. For "Register Date:
      // 2021-3-5 10:20:30" it is "2021-3-5 10:20:30", which splits at the space into the date
      // triple 2021, 3, 5 and the time triple 10, 20, 30.
      const std::string rest = Without(line, dateLabel);
      const std::vector<std::string_view> parts = Split(rest, ' ');
      if (!parts.empty()) ParseTriple(parts[0], '-', user.registerDate);
      if (parts.size() > 1) ParseTriple(parts[1], ':', user.registerTime);
    }
  }
}

}  // namespace arbook::account
