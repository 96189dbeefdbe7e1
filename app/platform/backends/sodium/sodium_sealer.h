#pragma once
// Implements: the cipher behind SecureKeyStore. XChaCha20-Poly1305 (IETF) with a random
// 24-byte nonce per value; the protected form is Base64 (original alphabet, padded) of the
// nonce followed by the ciphertext and its tag.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/key_store.h"

namespace arbook::sodium {

using Key = std::array<std::uint8_t, 32>;

// False when libsodium cannot start (no entropy source).
bool Ready();
// A fresh random key.
Key RandomKey();
std::optional<std::string> Seal(const Key& key, std::string_view secret);
std::optional<std::string> Open(const Key& key, std::string_view text);

// A key store whose key lives in this object only: it dies with the process.
class MemoryKeyStore : public SecureKeyStore {
 public:
  MemoryKeyStore();
  explicit MemoryKeyStore(const Key& key) : key_(key) {}
  ~MemoryKeyStore() override;
  std::optional<std::string> Protect(std::string_view secret) override;
  std::optional<std::string> Unprotect(std::string_view text) override;

 private:
  Key key_{};
};

}  // namespace arbook::sodium
