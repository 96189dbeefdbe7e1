/*
 * Seals short secrets into Base64 text and opens them again, with authentication. Seal and Open
 * must agree on the layout of nonce, ciphertext and tag, and both return nullopt on failure.
 * MemoryKeyStore applies them with a key it holds itself.
 */
#include "platform/backends/sodium/sodium_sealer.h"

#include <sodium.h>

#include <vector>

namespace arbook::sodium {

namespace {

constexpr std::size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTag = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// A remembered password is short; anything far larger is not ours.
constexpr std::size_t kMaxText = 64 * 1024;

}  // namespace

bool Ready() {
  // The static runs sodium_init() once, even with several threads calling, and keeps its result.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

Key RandomKey() {
  Key key{};
  if (Ready()) randombytes_buf(key.data(), key.size());
  return key;
}

std::optional<std::string> Seal(const Key& key, std::string_view secret) {
  if (!Ready() || secret.size() > kMaxText) return std::nullopt;
  // A 10-byte secret takes 24 + 10 + 16 = 50 bytes, which become 68 Base64 characters.
  std::vector<unsigned char> out(kNonce + secret.size() + kTag);
  // Each call needs a new nonce: repeating one under the same key would break the cipher's
  // protection.
  randombytes_buf(out.data(), kNonce);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + kNonce, &written,
                                             reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                                             nullptr, 0, nullptr, out.data(), key.data());
  out.resize(kNonce + written);
  std::string text(sodium_base64_encoded_len(out.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), out.data(), out.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the closing NUL, which is cut off here.
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

std::optional<std::string> Open(const Key& key, std::string_view text) {
  if (!Ready() || text.empty() || text.size() > kMaxText) return std::nullopt;
  std::vector<unsigned char> bin(text.size());
  std::size_t binLen = 0;
  // No characters are set to be ignored and no end pointer is passed, so a stray space or trailing
  // text makes decoding fail.
  if (sodium_base642bin(bin.data(), bin.size(), text.data(), text.size(), nullptr, &binLen, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  // Without this check the unsigned subtraction below would wrap around to a huge size.
  if (binLen < kNonce + kTag) return std::nullopt;
  std::string secret(binLen - kNonce - kTag, '\0');
  unsigned long long plainLen = 0;
  // Decryption fails when the tag does not match, as with another key or altered text.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(secret.data()), &plainLen, nullptr,
                                                 bin.data() + kNonce, binLen - kNonce, nullptr, 0, bin.data(),
                                                 key.data()) != 0)
    return std::nullopt;
  secret.resize(plainLen);
  return secret;
}

MemoryKeyStore::MemoryKeyStore() : key_(RandomKey()) {}

MemoryKeyStore::~MemoryKeyStore() { sodium_memzero(key_.data(), key_.size()); }

std::optional<std::string> MemoryKeyStore::Protect(std::string_view secret) { return Seal(key_, secret); }

std::optional<std::string> MemoryKeyStore::Unprotect(std::string_view text) { return Open(key_, text); }

}  // namespace arbook::sodium
