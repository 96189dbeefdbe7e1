#pragma once
// The remembered login: "UsedID" and "UsedPW" in the preference store, the password only in
// the key store's protected form. A protected text that does not open counts as no password.
#include <optional>
#include <string>

namespace arbook::remembered_login {

// The protected form of a password, or nothing when the key store cannot protect it.
std::optional<std::string> Protect(const std::string& password);
// The password back, or nothing when the text does not open (or is empty).
std::optional<std::string> Unprotect(const std::string& text);

// Stores the ID and the protected password. Without a usable key store "UsedPW" is left empty,
// so nothing is sent at the next start.
void Remember(const std::string& id, const std::string& password);
// Sets both keys to the empty text.
void Forget();

}  // namespace arbook::remembered_login
