#pragma once
// The key store's key as one item of the session's Secret Service (libsecret): a secret under
// our own schema, its attributes naming the app and the key's purpose, its value the key's 32
// bytes in Base64. Every call is bounded by a time limit, so a bus whose keyring never answers
// (or a prompt nobody answers) costs that long at most; none of them logs the key.
#include <string>

#include "platform/backends/sodium/sodium_sealer.h"

namespace arbook::secret {

class SecretKeyItem {
 public:
  // The schema's name and its attributes' values, as another program finds the item.
  static constexpr const char* kSchemaName = "org.arbook.DeviceKey";
  static constexpr const char* kApplication = "arbook";
  static constexpr const char* kPurpose = "remembered-password-key";

  enum class ReadResult { Found, Absent, Failed };

  explicit SecretKeyItem(double timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}

  // True when a session bus is reachable, a program there owns the Secret Service's name and
  // it opens a session with us. Never starts a service through bus activation.
  bool ServiceAnswers(std::string& why);
  // Absent only when the service holds no item of ours at all, locked or not; a locked item
  // is unlocked (the service may prompt), and one that stays locked is Failed.
  ReadResult Read(sodium::Key& key, std::string& why);
  // Stores `key` in the default collection, replacing an item of ours there.
  bool Write(const sodium::Key& key, std::string& why);

 private:
  double timeoutSeconds_;
};

}  // namespace arbook::secret
