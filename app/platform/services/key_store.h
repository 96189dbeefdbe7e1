#pragma once
// The secure key store: holds the app's secret key and never hands it out. Callers give it a
// short secret (the remembered password) and get back a text that can be stored anywhere;
// only this store can turn that text into the secret again.
#include <optional>
#include <string>
#include <string_view>

namespace arbook {

class SecureKeyStore {
 public:
  static constexpr const char* kServiceName = "secure key store";
  virtual ~SecureKeyStore() = default;

  // The protected form of `secret`: a text (Base64 of a fresh nonce and the authenticated
  // ciphertext). Nothing when the store has no usable key.
  virtual std::optional<std::string> Protect(std::string_view secret) = 0;
  // The secret back, or nothing when the text was not made by this store's key, was changed,
  // or is not a protected form at all.
  virtual std::optional<std::string> Unprotect(std::string_view text) = 0;
};

}  // namespace arbook
