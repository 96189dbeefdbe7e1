#pragma once
// A passkey: a parameter of type Badge<T> can only be made by T, so an operation that takes
// one is public in form but callable only from T's code.
namespace arbook {

template <class T>
class Badge {
 private:
  friend T;
  constexpr Badge() = default;
};

}  // namespace arbook
