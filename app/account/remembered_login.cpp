/*
 * Keeps the login in Preferences and sends the password through SecureKeyStore, which is looked up
 * anew for each call and may be absent.
 */
#include "account/remembered_login.h"

#include "platform/engine/service.h"
#include "platform/services/key_store.h"
#include "platform/services/preferences.h"

namespace arbook::remembered_login {

std::optional<std::string> Protect(const std::string& password) {
  SecureKeyStore* store = Service<SecureKeyStore>::Get();
  return store ? store->Protect(password) : std::nullopt;
}

std::optional<std::string> Unprotect(const std::string& text) {
  SecureKeyStore* store = Service<SecureKeyStore>::Get();
  if (!store || text.empty()) return std::nullopt;
  return store->Unprotect(text);
}

void Remember(const std::string& id, const std::string& password) {
  Preferences::SetString("UsedID", id);
  // This write happens even when protecting fails, so the new ID is not left paired with the
  // previous password.
  Preferences::SetString("UsedPW", Protect(password).value_or(""));
}

void Forget() {
  Preferences::SetString("UsedID", "");
  Preferences::SetString("UsedPW", "");
}

}  // namespace arbook::remembered_login
