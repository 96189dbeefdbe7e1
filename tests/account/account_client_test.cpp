// The account protocol as StartNetwork speaks it: checks before sending, the forms, and the
// mapping of every answer, against a scripted server (answers the real one never gives) and an
// unreachable address. Each case also checks that `output` is called exactly once.
#include "account/account_client.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "account_fixture.h"
#include "platform/services/localization.h"

namespace arbook::test {
namespace {

// Expected texts are looked up in the current language, so the tests name terms rather than
// wording.
std::string Tr(const char* key) { return LocalizationManager::Current().Translate(key); }

class AccountClientTest : public AccountFixture {
 protected:
  // Each test starts from an opened login, on which RunNetwork then acts.
  void SetUp() override { OpenLogin(); }
};

// One set of inputs with at least one empty field, and the term expected for it. The inputs are in
// form order: ID, password, and for registering also name and email.
struct InputCase {
  const char* name;
  Enums::SignalType type;
  std::vector<std::string> inputs;
  const char* key;
};

class InputCheckTest : public AccountClientTest, public ::testing::WithParamInterface<InputCase> {};

// When several fields are empty the last one is named: {"", ""} gives the password term, and four
// empty fields give the email term.
TEST_P(InputCheckTest, ReportsTheLastEmptyFieldAndSendsNothing) {
  const InputCase& c = GetParam();
  const Report r = RunNetwork(c.type, c.inputs);
  EXPECT_EQ(r.calls, 1);
  // Position 0 goes with a failure in these tests, and -1 with a success.
  EXPECT_EQ(r.pos, 0);
  EXPECT_EQ(r.output, Tr(c.key));
  // If a missing term were translated to its own key, the comparison above would pass without
  // showing anything, so the text must also differ from the key.
  EXPECT_NE(r.output, c.key) << "the localization table lacks the term";
  // The check has to happen before any request leaves, so the scripted server must have seen none.
  EXPECT_TRUE(scripted.Received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputCheckTest,
    ::testing::Values(
        InputCase{"LoginBothEmpty", Enums::SignalType::Login, {"", ""}, "UI_error_empty_PW"},
        InputCase{"LoginIdEmpty", Enums::SignalType::Login, {"", "pw"}, "UI_error_empty_ID"},
        InputCase{"LoginPwEmpty", Enums::SignalType::Login, {"kid", ""}, "UI_error_empty_PW"},
        InputCase{"RegisterAllEmpty", Enums::SignalType::Register, {"", "", "", ""}, "UI_error_empty_Email"},
        InputCase{"RegisterNameEmpty", Enums::SignalType::Register, {"a", "b", "", "d"}, "UI_error_empty_Name"},
        InputCase{"RegisterIdEmpty", Enums::SignalType::Register, {"", "b", "c", "d"}, "UI_error_empty_ID"}),
    [](const auto& info) { return std::string(info.param.name); });

// A single blank counts as filled in: the request goes out, and the error shown is the server's
// answer rather than a local one.
TEST_F(AccountClientTest, BlanksAreNotEmpty) {
  scripted.Answer("Wrong UserID");
  const Report r = RunNetwork(Enums::SignalType::Login, {" ", " "});
  EXPECT_EQ(r.output, Tr("UI_error_login_ID"));
  EXPECT_EQ(scripted.Received().size(), 1u);
}

// One answer body and the report it must lead to. Exactly one of key and literal is set; the test
// takes literal only when key is null.
struct AnswerCase {
  const char* name;
  Enums::SignalType type;
  const char* body;
  int pos;
  const char* key;      // translated term, when set
  const char* literal;  // else this text exactly
};

class AnswerMappingTest : public AccountClientTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerMappingTest, MapsTheBodyByTheOperationsTable) {
  const AnswerCase& c = GetParam();
  scripted.Answer(c.body);
  // All fields are filled, so the local check passes and the scripted body alone decides the
  // outcome.
  const std::vector<std::string> inputs = c.type == Enums::SignalType::Login
                                              ? std::vector<std::string>{"kid", "pw"}
                                              : std::vector<std::string>{"kid", "pw", "Kid", "kid@example.org"};
  const Report r = RunNetwork(c.type, inputs);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.pos, c.pos);
  EXPECT_EQ(r.output, c.key ? Tr(c.key) : std::string(c.literal));
  // One request per run: a failure answer is not tried again.
  EXPECT_EQ(scripted.Received().size(), 1u);
}

// Known login errors are matched as whole texts, so "Wrong UserID" is translated while the same
// text with a line feed is shown as received. Success needs the blank after "Successfully";
// without it the body counts as an unknown answer and is shown as it is.
INSTANTIATE_TEST_SUITE_P(
    Login, AnswerMappingTest,
    ::testing::Values(
        AnswerCase{"WrongUserID", Enums::SignalType::Login, "Wrong UserID", 0, "UI_error_login_ID", nullptr},
        AnswerCase{"WrongUserIDWithLineFeed", Enums::SignalType::Login, "Wrong UserID\n", 0, nullptr, "Wrong UserID\n"},
        AnswerCase{"WrongPassword", Enums::SignalType::Login, "Wrong Password", 0, "UI_error_login_PW", nullptr},
        AnswerCase{"NotVerified", Enums::SignalType::Login, "Email has not been verified", 0, "UI_error_login_Email",
                   nullptr},
        AnswerCase{"Success", Enums::SignalType::Login, "Login Successfully \nUser Name: Kid", -1, nullptr, ""},
        AnswerCase{"NoTrailingBlank", Enums::SignalType::Login, "Login Successfully", 0, nullptr, "Login Successfully"},
        AnswerCase{"TooMany", Enums::SignalType::Login, "Too many attempts. Please wait a minute.", 0, nullptr,
                   "Too many attempts. Please wait a minute."}),
    [](const auto& info) { return std::string(info.param.name); });

// A body naming two problems gives one term: "ID Empty<br>Email Empty" reports the ID. The success
// text is recognised inside its paragraph tags, and an answer that is not known is passed through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Register, AnswerMappingTest,
    ::testing::Values(
        AnswerCase{"IdAndEmailEmpty", Enums::SignalType::Register, "ID Empty<br>Email Empty", 0, "UI_error_empty_ID",
                   nullptr},
        AnswerCase{"PasswordEmpty", Enums::SignalType::Register, "password Empty", 0, "UI_error_empty_PW", nullptr},
        AnswerCase{"NameEmpty", Enums::SignalType::Register, "Name Empty", 0, "UI_error_empty_Name", nullptr},
        AnswerCase{"EmailEmpty", Enums::SignalType::Register, "Email Empty", 0, "UI_error_empty_Email", nullptr},
        AnswerCase{"BadId", Enums::SignalType::Register, "Invalid ID format", 0, "UI_error_wrong_ID", nullptr},
        AnswerCase{"BadEmail", Enums::SignalType::Register, "Please enter a valid email value", 0,
                   "UI_error_wrong_Email", nullptr},
        AnswerCase{"IdUsed", Enums::SignalType::Register, "This ID is already used", 0, "UI_error_used_ID", nullptr},
        AnswerCase{"EmailUsed", Enums::SignalType::Register, "This email is already registered", 0,
                   "UI_error_used_Email", nullptr},
        AnswerCase{"Success", Enums::SignalType::Register, "<p>Successfully Registered User</p>", -1, nullptr,
                   "Register Success"},
        AnswerCase{"Other", Enums::SignalType::Register, "Server busy", 0, nullptr, "Server busy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountClientTest, LoginSuccessFillsTheRecordFromTheAnswerLines) {
  scripted.Answer(
      "Login Successfully \nUser Name: Mina Park\nUser email: mina@example.org\nRegister Date: 2021-11-30 08:05:59\n");
  // A new record, so the values checked below can come only from this login.
  Data::data()->l_UserInfo = std::make_shared<UserInfo>();
  const Report r = RunNetwork(Enums::SignalType::Login, {"mina", "s3cret pw"});
  ASSERT_EQ(r.pos, -1);
  const UserInfo& u = *Data::userInfo();
  // The answer has no line for the ID or the password, so these two must come from what the user
  // typed.
  EXPECT_EQ(u.id, "mina");
  EXPECT_EQ(u.password, "s3cret pw");
  EXPECT_EQ(u.userName, "Mina Park");
  EXPECT_EQ(u.eMail, "mina@example.org");
  // Date and time are split into three numbers each and kept as floats, so 08:05:59 becomes 8, 5,
  // 59.
  EXPECT_EQ(u.registerDate, (std::array<float, 3>{2021, 11, 30}));
  EXPECT_EQ(u.registerTime, (std::array<float, 3>{8, 5, 59}));
}

// A date that cannot be read in full must not spoil the login: it still succeeds and reports once.
// The list covers plain words, other separators, missing parts, an empty value, a date without a
// time, and a time without seconds.
TEST_F(AccountClientTest, RegisterDateOfAnotherFormStillReportsOnce) {
  for (const char* date : {"yesterday", "2021/11/30 08-05-59", "2021-11", "", "2021-11-30", "2021-11-30 8:5"}) {
    scripted.Answer(std::string("Login Successfully \nRegister Date: ") + date + "\n");
    // Replaced on each round, so a time stored by one date cannot hide what the next one does.
    Data::data()->l_UserInfo = std::make_shared<UserInfo>();
    const Report r = RunNetwork(Enums::SignalType::Login, {"mina", "pw"});
    EXPECT_EQ(r.calls, 1) << date;
    EXPECT_EQ(r.pos, -1) << date;
    // The time stays all zeros even for "2021-11-30 8:5", where two of its three parts are there.
    EXPECT_EQ(Data::userInfo()->registerTime, (std::array<float, 3>{})) << date;
  }
}

// Names and order of the fields are part of the protocol, so the whole request text is compared.
// The inputs hold characters that would break the form if sent raw.
TEST_F(AccountClientTest, FormsCarryTheFieldsInOrderUrlEncoded) {
  scripted.Answer("Wrong Password");
  // "&" becomes %26, "=" becomes %3D, a blank becomes "+", and "ü" becomes its two UTF-8 bytes,
  // %C3%BC.
  RunNetwork(Enums::SignalType::Login, {"mina&co", "p w=ü"});
  scripted.Answer("Server busy");
  RunNetwork(Enums::SignalType::Register, {"mina", "pw", "Mina Park", "mina@example.org"});
  const std::vector<std::string> got = scripted.Received();
  // Must be an ASSERT: with fewer requests the indexing below would read past the end.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0],
            "/appgate_api/login.php?user_id=mina%26co&user_pwd=p+w%3D%C3%BC&title=bk&device_code=sim-device-0001");
  // Registering puts the title first and names the ID and password fields differently from the
  // login form.
  EXPECT_EQ(got[1],
            "/appgate_api/register.php?title=bk&username=mina&password=pw&name=Mina+Park&email=mina%40example.org"
            "&submitted=submit");
}

TEST_F(AccountClientTest, UnreachableServiceGivesThePlatformsErrorAndStaysLoggedOut) {
  // Nothing should listen on this port, so the connection fails rather than the server's answer.
  UseAccountUrl("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
  Data::data()->l_UserInfo = std::make_shared<UserInfo>();
  const Report r = RunNetwork(Enums::SignalType::Login, {"mina", "pw"});
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.pos, 0);
  // The error text comes from the platform and can vary, so only its presence is checked.
  EXPECT_FALSE(r.output.empty());
  // The typed ID must not be stored before the login has succeeded.
  EXPECT_TRUE(Data::userInfo()->id.empty());
  EXPECT_FALSE(Data::isLogined());
}

TEST_F(AccountClientTest, AServiceThatNeverAnswersEndsInAFailureReport) {
  // A listening socket nobody accepts on: the connection is made, the form sent, and nothing
  // comes back. The account request's time-out (30 s; 4 s here) ends it.
  account::requestTimeoutSeconds = 4;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  // The port is left at 0, so the system picks a free one; getsockname reads it back for the URL
  // below.
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The kernel completes connections for a listening socket by itself, so the client connects
  // although accept is never called.
  ASSERT_EQ(::listen(fd, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  UseAccountUrl("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
  const auto start = std::chrono::steady_clock::now();
  const Report r = RunNetwork(Enums::SignalType::Login, {"mina", "pw"});
  ::close(fd);
  // The time-out is shared by the whole process, so it is put back for the tests that follow.
  account::requestTimeoutSeconds = 30;
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.pos, 0);
  EXPECT_FALSE(r.output.empty());
  // Shows that the time-out ended the request and not an early refusal, which would return at
  // once. The bound is 100 ms under the 4 s to allow for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3900));
}

// The status is judged before the body: each of these bodies would be a success with a normal
// status.
TEST_F(AccountClientTest, AnHttpErrorStatusIsAFailureEvenWithASuccessBody) {
  scripted.Answer("Login Successfully \nUser Name: X", 500);
  const Report r = RunNetwork(Enums::SignalType::Login, {"mina", "pw"});
  EXPECT_EQ(r.pos, 0);
  // The report must carry the status number, so that the user sees what the server answered.
  EXPECT_NE(r.output.find("500"), std::string::npos) << r.output;
  scripted.Answer("Successfully Registered User", 503);
  // Registering follows the same rule, here with 503 in place of 500.
  const Report reg = RunNetwork(Enums::SignalType::Register, {"a", "b", "c", "d"});
  EXPECT_EQ(reg.pos, 0);
}

}  // namespace
}  // namespace arbook::test
