#pragma once
// Implements: SecureKeyStore over a key file. The 32-byte key lives in a file of its own,
// outside the app's data directory, readable and writable by its owner only (0600, in a 0700
// folder). It is made on first use; a file another user owns or others may read is never
// used, so nothing is remembered until that is put right.
#include <mutex>
#include <optional>
#include <string>

#include "platform/backends/sodium/sodium_sealer.h"

namespace arbook::sodium {

class KeyFileStore : public SecureKeyStore {
 public:
  explicit KeyFileStore(std::string path) : path_(std::move(path)) {}
  ~KeyFileStore() override;

  std::optional<std::string> Protect(std::string_view secret) override;
  std::optional<std::string> Unprotect(std::string_view text) override;

  // $XDG_CONFIG_HOME/arbook/device.key, or ~/.config/arbook/device.key; empty when neither
  // is known.
  static std::string DefaultPath();

  const std::string& path() const { return path_; }

 private:
  // Loads the key, making the file when there is none.
  const Key* LoadKey();

  std::string path_;
  std::mutex mutex_;
  std::optional<Key> key_;
};

}  // namespace arbook::sodium
