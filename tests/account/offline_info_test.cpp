// The offline login record: six lines, the password in protected form, read back exactly,
// and every damaged file read as no record.
#include "account_fixture.h"
#include "platform/backends/sim/sim_service_set.h"
#include "platform/backends/sim/sim_services.h"
#include "platform/engine/service.h"

namespace arbook::test {
namespace {

// Writes the offline login record through LoginController, looks at the raw file, and reads it
// back through the same class. The undamaged record shows the format: one field a line, each line
// ended by a line feed, with the password protected. The damage cases then start from such a valid
// file and change one thing, so a null result can be traced to that change. The last test swaps
// the key store between writing and reading.
class OfflineInfoTest : public AccountFixture {
 protected:
  std::filesystem::path Record() const { return data.path() / "Data" / "offlineInfo"; }
  // The password and the name contain spaces, so a reader that split on blanks would fail the
  // round trip.
  static UserInfo Mina() {
    UserInfo u;
    u.id = "mina01";
    u.password = "Open Sesame 9";
    u.userName = "Mina Park";
    u.eMail = "mina@example.org";
    u.registerDate = {2021, 3, 5};
    u.registerTime = {8, 5, 59};
    return u;
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Empty lines are kept, so field positions hold. Text after the last line feed is not returned
    // but fails the check below: "a\nb" gives just "a", with start at 2 and a size of 3.
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
      lines.push_back(text.substr(start, at - start));
    EXPECT_EQ(start, text.size()) << "the last line must end with a line feed";
    return lines;
  }
};

TEST_F(OfflineInfoTest, WritesSixLinesWithTheProtectedPassword) {
  ASSERT_TRUE(LoginController::WriteOfflineInfo(Mina()));
  const std::vector<std::string> lines = Lines(ReadFile(Record()));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "mina01");
  EXPECT_NE(lines[1], "Open Sesame 9");
  // A protected form that left part of the password readable would pass the comparison above but
  // not this one.
  EXPECT_EQ(lines[1].find("Sesame"), std::string::npos);
  EXPECT_EQ(lines[2], "Mina Park");
  EXPECT_EQ(lines[3], "mina@example.org");
  // The parts are held as floats but written as plain integers, without a decimal point.
  EXPECT_EQ(lines[4], "2021,3,5");
  EXPECT_EQ(lines[5], "8,5,59");
  // Writing must leave no second file, such as a temporary one, beside the record.
  EXPECT_EQ(ListFolder(data.path() / "Data"), std::vector<std::string>{"offlineInfo"});

  const auto back = LoginController::ReadOfflineInfo();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->id, "mina01");
  EXPECT_EQ(back->password, "Open Sesame 9");
  EXPECT_EQ(back->userName, "Mina Park");
  EXPECT_EQ(back->eMail, "mina@example.org");
  EXPECT_EQ(back->registerDate, (std::array<float, 3>{2021, 3, 5}));
  EXPECT_EQ(back->registerTime, (std::array<float, 3>{8, 5, 59}));
}

TEST_F(OfflineInfoTest, EmptyFieldsAndUnsetDatesRoundTrip) {
  UserInfo u = Mina();
  u.userName.clear();
  // An unset date is all zeros and is written as such, not as an empty line.
  u.registerDate = {};
  ASSERT_TRUE(LoginController::WriteOfflineInfo(u));
  EXPECT_EQ(Lines(ReadFile(Record()))[2], "");
  EXPECT_EQ(Lines(ReadFile(Record()))[4], "0,0,0");
  const auto back = LoginController::ReadOfflineInfo();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->userName, "");
  EXPECT_EQ(back->registerDate, (std::array<float, 3>{}));
}

TEST_F(OfflineInfoTest, TheSameRecordIsProtectedDifferentlyEachTime) {
  ASSERT_TRUE(LoginController::WriteOfflineInfo(Mina()));
  const std::string first = Lines(ReadFile(Record()))[1];
  ASSERT_TRUE(LoginController::WriteOfflineInfo(Mina()));
  // Equal passwords give different lines, so two records cannot be compared by their protected
  // text; they have to be opened first.
  EXPECT_NE(Lines(ReadFile(Record()))[1], first);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The function gets the six valid lines and returns the complete new file content.
struct Damage {
  const char* name;
  std::function<std::string(const std::vector<std::string>&)> make;
};

class DamagedRecordTest : public OfflineInfoTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecordTest, ReadsAsNoRecord) {
  ASSERT_TRUE(LoginController::WriteOfflineInfo(Mina()));
  const std::vector<std::string> lines = Lines(ReadFile(Record()));
  WriteFile(Record(), GetParam().make(lines));
  EXPECT_EQ(LoginController::ReadOfflineInfo(), nullptr);
}

// Gives back the first n lines, each with its line feed. Asking for fewer than six cuts the file
// at a clean line end, so only the missing fields can make it invalid.
std::string Join(const std::vector<std::string>& lines, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n && i < lines.size(); ++i) s += lines[i] + "\n";
  return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecordTest,
                         ::testing::Values(Damage{"CutAfterLine4", [](const auto& l) { return Join(l, 4); }},
                                           Damage{"CutAfterLine5", [](const auto& l) { return Join(l, 5); }},
                                           Damage{"Empty", [](const auto&) { return std::string(); }},
                                           Damage{"ClearPassword",
                                                  [](const auto& l) {
                                                    auto c = l;
                                                    // Six well-formed lines, but the password is in
                                                    // clear. The reader must refuse it and not take it
                                                    // as typed.
                                                    c[1] = "Open Sesame 9";
                                                    return Join(c, 6);
                                                  }},
                                           Damage{"PasswordChanged",
                                                  [](const auto& l) {
                                                    auto c = l;
                                                    // Choosing between two letters guarantees a real
                                                    // change, even if the character was already an A.
                                                    // The index needs a protected text of at least six
                                                    // characters.
                                                    c[1][5] = c[1][5] == 'A' ? 'B' : 'A';
                                                    return Join(c, 6);
                                                  }},
                                           Damage{"DateNotThreeIntegers",
                                                  [](const auto& l) {
                                                    auto c = l;
                                                    // Two numbers where three are needed; the missing
                                                    // day must not be read as zero.
                                                    c[4] = "2021,3";
                                                    return Join(c, 6);
                                                  }},
                                           Damage{"TimeNotIntegers",
                                                  [](const auto& l) {
                                                    auto c = l;
                                                    c[5] = "8,x,59";
                                                    return Join(c, 6);
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfflineInfoTest, NoFolderOrNoFileIsNoRecord) {
  // First without the folder, then with the folder but no file; both are ordinary states and give
  // null.
  EXPECT_EQ(LoginController::ReadOfflineInfo(), nullptr);
  std::filesystem::create_directories(data.path() / "Data");
  EXPECT_EQ(LoginController::ReadOfflineInfo(), nullptr);
}

TEST_F(OfflineInfoTest, ARecordFromAnotherKeyDoesNotOpen) {
  ASSERT_TRUE(LoginController::WriteOfflineInfo(Mina()));
  // A new installation's key: the old record must not open under it.
  SimKeyStore otherKey;
  // Replaces the key store for the rest of this scope. The store is declared first, so it outlives
  // its registration.
  ScopedService<SecureKeyStore> other(otherKey);
  EXPECT_EQ(LoginController::ReadOfflineInfo(), nullptr);
}

}  // namespace
}  // namespace arbook::test
