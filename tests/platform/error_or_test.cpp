// The set-up result type: a value or a message, and move-only values kept. That a dropped
// result is refused is checked by compiling error_or_dropped.cpp (see CMakeLists.txt).
#include "platform/engine/error_or.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace arbook {
namespace {

// Remainders keep the sign in C++, so -5 % 2 is -1 and testing against 0 catches negative odd
// numbers too. The 7 is an explicit kind, distinct from the 0 that Check's error reports.
ErrorOr<int> Half(int n) {
  if (n % 2 != 0) return Error(std::to_string(n) + " is odd", 7);
  return n / 2;
}

ErrorOr<void> Check(bool good) {
  if (!good) return Error("not good");
  return Ok();
}

TEST(ErrorOr, HoldsTheValueOrTheMessage) {
  struct Case {
    int input;
    bool ok;
    int value;
    // The input 0 gives a held value of 0, so success can't be judged by the value being nonzero.
    // Failing rows leave value unread, and passing rows leave message unread.
    const char* message;
  } cases[] = {{4, true, 2, ""}, {0, true, 0, ""}, {3, false, 0, "3 is odd"}, {-5, false, 0, "-5 is odd"}};
  for (const Case& c : cases) {
    const ErrorOr<int> r = Half(c.input);
    // Stops here on a mismatch, so value() is not asked of a failure, nor error() of a success.
    ASSERT_EQ(r.ok(), c.ok) << c.input;
    EXPECT_EQ(static_cast<bool>(r), c.ok) << c.input;
    if (c.ok) {
      EXPECT_EQ(r.value(), c.value);
      EXPECT_EQ(*r, c.value);
    } else {
      EXPECT_EQ(r.error().message(), c.message);
      EXPECT_EQ(r.error().kind(), 7);
    }
  }
}

TEST(ErrorOr, VoidSucceedsOrSaysWhy) {
  EXPECT_TRUE(Check(true).ok());
  const ErrorOr<void> bad = Check(false);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "not good");
  EXPECT_EQ(bad.error().kind(), 0);
}

TEST(ErrorOr, MovesOutAMoveOnlyValue) {
  ErrorOr<std::unique_ptr<std::string>> r = std::make_unique<std::string>("kept");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r.value(), "kept");
  // A unique_ptr can't be copied, so this compiles only if value() on an rvalue lets the pointer
  // be moved out.
  std::unique_ptr<std::string> taken = std::move(r).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, "kept");

  // A string value and an error built from a string stay apart.
  const ErrorOr<std::string> text = std::string("value");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), "value");
  const ErrorOr<std::string> failed = Error("value");
  EXPECT_FALSE(failed.ok());
}

TEST(ErrorOr, BareStringsDoNotBecomeErrors) {
  static_assert(!std::is_convertible_v<const char*, Error>, "a bare string must not become an error by accident");
  // Text may still construct a string result directly, and it then counts as the value.
  static_assert(std::is_constructible_v<ErrorOr<std::string>, const char*>);
  static_assert(!std::is_default_constructible_v<ErrorOr<int>>);
  const ErrorOr<std::string> fromText("text");
  EXPECT_TRUE(fromText.ok());
}

}  // namespace
}  // namespace arbook
