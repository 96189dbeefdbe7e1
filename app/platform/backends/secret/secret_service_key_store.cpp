#include "platform/backends/secret/secret_service_key_store.h"

#include <sodium.h>
#include <sys/stat.h>

#include "platform/engine/diagnostics.h"

namespace arbook::secret {

SecretServiceKeyStore::SecretServiceKeyStore(std::string keyFile, SecretServiceOptions options)
    : keyFile_(keyFile), options_(options), fileStore_(std::move(keyFile)) {}

SecretServiceKeyStore::~SecretServiceKeyStore() {
  if (key_) sodium_memzero(key_->data(), key_->size());
}

void SecretServiceKeyStore::Resolve() {
  if (resolved_) return;
  resolved_ = true;
  struct stat st {};
  // A link or a file of the wrong mode counts as there: the key file store refuses it as it
  // always did, rather than this store replacing it with a new key.
  keyFileFound_ = !keyFile_.empty() && ::lstat(keyFile_.c_str(), &st) == 0;
  const std::string fallback = keyFile_.empty() ? "no key file is known" : "using the key file " + keyFile_;

  std::string why;
  if (!sodium::Ready() || !SecretKeyItem(options_.probeSeconds).ServiceAnswers(why)) {
    Diagnostics::Report("key store: " + (why.empty() ? std::string("libsodium cannot start") : why) + "; " +
                        fallback);
    return;
  }
  SecretKeyItem item(options_.callSeconds);
  sodium::Key key{};
  switch (item.Read(key, why)) {
    case SecretKeyItem::ReadResult::Found:
      key_ = key;
      break;
    case SecretKeyItem::ReadResult::Failed:
      Diagnostics::Report("key store: the Secret Service gave no key (" + why + "); " + fallback);
      break;
    case SecretKeyItem::ReadResult::Absent:
      if (keyFileFound_) {
        Diagnostics::Report("key store: the Secret Service holds no key; keeping the key of " + keyFile_);
        break;
      }
      // Read back rather than trust the fresh key: another process may have stored its own
      // key at the same time, and the one the service kept is the one every process uses.
      if (!item.Write(sodium::RandomKey(), why)) {
        Diagnostics::Report("key store: the Secret Service did not store a key (" + why + "); " + fallback);
      } else if (item.Read(key, why) == SecretKeyItem::ReadResult::Found) {
        key_ = key;
      } else {
        Diagnostics::Report("key store: the Secret Service lost the key it stored (" + why + "); " + fallback);
      }
      break;
  }
  sodium_memzero(key.data(), key.size());
}

bool SecretServiceKeyStore::UsesSecretService() {
  std::lock_guard lock(mutex_);
  Resolve();
  return key_.has_value();
}

std::optional<std::string> SecretServiceKeyStore::Protect(std::string_view secret) {
  std::lock_guard lock(mutex_);
  Resolve();
  return key_ ? sodium::Seal(*key_, secret) : fileStore_.Protect(secret);
}

std::optional<std::string> SecretServiceKeyStore::Unprotect(std::string_view text) {
  std::lock_guard lock(mutex_);
  Resolve();
  if (!key_) return fileStore_.Unprotect(text);
  if (auto secret = sodium::Open(*key_, text)) return secret;
  // Never through the file store when there was no file: it would make one.
  return keyFileFound_ ? fileStore_.Unprotect(text) : std::nullopt;
}

}  // namespace arbook::secret
