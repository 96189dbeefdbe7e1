/*
 * Keeps permission answers in process-wide memory, where a denial outranks both a grant and the
 * default, and a request is only logged without changing any answer.
 */
#include "platform/services/permissions.h"

namespace arbook {

namespace {
struct State {
  bool allByDefault = true;
  std::set<std::string> granted, denied;
  std::vector<std::string> requests;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

bool Permissions::HasUserAuthorizedPermission(const std::string& permission) {
  auto& s = state();
  if (s.denied.count(permission)) return false;
  return s.allByDefault || s.granted.count(permission);
}

void Permissions::RequestUserPermission(const std::string& permission) { state().requests.push_back(permission); }

// Grant and Deny each remove the name from the other set, so a permission is never in both.
void Permissions::Grant(const std::string& permission) {
  state().denied.erase(permission);
  state().granted.insert(permission);
}

void Permissions::Deny(const std::string& permission) {
  state().granted.erase(permission);
  state().denied.insert(permission);
}

// Restores the default yes and forgets earlier denials; a later Deny still wins.
void Permissions::GrantAll() {
  state().denied.clear();
  state().allByDefault = true;
}

const std::vector<std::string>& Permissions::requests() { return state().requests; }

void Permissions::Reset() { state() = State{}; }

}  // namespace arbook
