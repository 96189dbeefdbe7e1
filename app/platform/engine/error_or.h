#pragma once
// The result of a fallible set-up step (opening a file, a bundle, a socket, a GL context,
// loading settings): either its value or an Error saying in words why there is none. Nothing
// here throws; reading the value of an error (or the error of a value) is a programming fault,
// caught by an assertion in debug builds.
#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace arbook {

// Why a step failed: a message for people (logs, diagnostics, the host's stderr), and for the
// few callers that must tell failures apart, a kind the failing module defines (0 when none).
class Error {
 public:
  explicit Error(std::string message, int kind = 0) : message_(std::move(message)), kind_(kind) {}
  const std::string& message() const { return message_; }
  int kind() const { return kind_; }

 private:
  std::string message_;
  int kind_ = 0;
};

template <typename T>
class [[nodiscard]] ErrorOr {
  static_assert(!std::is_same_v<std::decay_t<T>, Error>, "an ErrorOr of an Error says nothing");

 public:
  ErrorOr(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  ErrorOr(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return *Value(); }
  const T& value() const& { return *Value(); }
  T&& value() && { return std::move(*Value()); }
  T* operator->() { return Value(); }
  const T* operator->() const { return Value(); }
  T& operator*() & { return *Value(); }
  const T& operator*() const& { return *Value(); }

  const Error& error() const {
    const Error* e = std::get_if<1>(&state_);
    assert(e && "error() of a result that holds a value");
    return *e;
  }

 private:
  T* Value() {
    T* v = std::get_if<0>(&state_);
    assert(v && "value() of a result that holds an error");
    return v;
  }
  const T* Value() const {
    const T* v = std::get_if<0>(&state_);
    assert(v && "value() of a result that holds an error");
    return v;
  }
  std::variant<T, Error> state_;
};

// A step with no value: success, or why not.
template <>
class [[nodiscard]] ErrorOr<void> {
 public:
  ErrorOr() = default;
  ErrorOr(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    assert(error_ && "error() of a result that succeeded");
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

// What a void step returns when it succeeded, for symmetry with `return Error(...)`.
inline ErrorOr<void> Ok() { return {}; }

}  // namespace arbook
