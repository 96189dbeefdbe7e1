#pragma once
// Implements: SecureKeyStore over the session's Secret Service, with the key file as its
// fallback. The key is looked for once, at first use, and the choice holds for the process:
//   - no session bus or no service that answers: the key file store (as without this one);
//   - the service holds our key: that key seals; a text it cannot open is tried with the key
//     file's key too, when that file exists, so nothing sealed during a fallback run is lost;
//   - the service holds no key but the key file exists: the key file store, so that what it
//     sealed still opens (a new key would make every remembered password unreadable);
//   - neither holds one: a fresh key is stored in the service and read back;
//   - the service fails, stays locked, refuses a prompt or does not answer in time: the key
//     file store, with a line on the diagnostics channel. It never makes a key while it could
//     not tell whether one exists.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/backends/secret/secret_key_item.h"
#include "platform/backends/sodium/key_file_store.h"

namespace arbook::secret {

struct SecretServiceOptions {
  // Finding the bus and opening a session with the service.
  double probeSeconds = 2;
  // Reading or storing the key; long enough for a person to answer an unlock prompt.
  double callSeconds = 20;
};

class SecretServiceKeyStore : public SecureKeyStore {
 public:
  explicit SecretServiceKeyStore(std::string keyFile, SecretServiceOptions options = {});
  ~SecretServiceKeyStore() override;

  std::optional<std::string> Protect(std::string_view secret) override;
  std::optional<std::string> Unprotect(std::string_view text) override;

  // True when the key came from the Secret Service (looks for it first if not yet done).
  bool UsesSecretService();

 private:
  void Resolve();

  std::string keyFile_;
  SecretServiceOptions options_;
  std::mutex mutex_;
  bool resolved_ = false;
  std::optional<sodium::Key> key_;
  // Whether the key file was there when the key was looked for.
  bool keyFileFound_ = false;
  sodium::KeyFileStore fileStore_;
};

}  // namespace arbook::secret
