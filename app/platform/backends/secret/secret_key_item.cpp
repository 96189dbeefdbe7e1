/*
 * Keeps a key as Base64 text in the session's Secret Service and reads it back. ServiceAnswers
 * probes step by step: a known bus address, a connection, an owner for the service's name, then a
 * session. Read searches and unlocks items, then takes the first that decodes to a whole key;
 * Write encodes and stores one. Each of the three makes its own CallDeadline, and failures go
 * through Describe, which turns the GError or the expiry into the caller's `why`.
 */
#include "platform/backends/secret/secret_key_item.h"

#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backends/secret/call_deadline.h"

namespace arbook::secret {

namespace {

constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr const char* kLabel = "arbook device key";

// Built once and kept static, so the pointer stays valid for every call. The zeroed start leaves
// the unused attribute slots empty, which ends the list. With no flags set, a search matches the
// schema's name as well as the attributes.
const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = SecretKeyItem::kSchemaName;
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// A bus address the environment names, or the usual socket in the runtime folder. Without
// either GLib would try to launch a bus, which a key store has no business doing.
bool SessionBusKnown() {
  // An address that is set but empty counts as unset, and the socket check decides.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Takes ownership of `error` and frees it, so callers must not touch it afterwards. Expiry is
// tested first because a cancelled call also sets an error, whose text would hide the real cause.
// The seconds are rounded for display: 2 gives "no answer within 2 s", 2.5 gives 3.
std::string Describe(GError* error, const CallDeadline& deadline, double seconds, const char* otherwise) {
  std::string text;
  if (deadline.Expired())
    text = "no answer within " + std::to_string(static_cast<int>(seconds + 0.5)) + " s";
  else if (error)
    text = error->message;
  else
    text = otherwise;
  if (error) g_error_free(error);
  return text;
}

SecretService* OpenService(const CallDeadline& deadline, GError** error) {
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.cancellable(), error);
  // GLib's shared session connection ends the process when the bus goes away; a key store
  // that loses its keyring must not take the app with it.
  if (service) g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), FALSE);
  return service;
}

// Writes `key` only when the text decodes to exactly its size, so a failed attempt leaves the
// caller's key as it was. As no end pointer is passed, sodium rejects trailing characters; shorter
// valid text fails the length check instead. The temporary copy is wiped either way.
bool DecodeKey(const char* text, std::size_t size, sodium::Key& key) {
  std::size_t length = 0;
  sodium::Key decoded{};
  const bool ok = sodium_base642bin(decoded.data(), decoded.size(), text, size, nullptr, &length, nullptr,
                                    sodium_base64_VARIANT_ORIGINAL) == 0 &&
                  length == decoded.size();
  if (ok) key = decoded;
  sodium_memzero(decoded.data(), decoded.size());
  return ok;
}

}  // namespace

bool SecretKeyItem::ServiceAnswers(std::string& why) {
  if (!SessionBusKnown()) {
    why = "no session bus";
    return false;
  }
  // One deadline spans the connection, the name query and the session, so together they share
  // timeoutSeconds_ rather than getting that long each.
  CallDeadline deadline(timeoutSeconds_);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, deadline.cancellable(), &error);
  if (!bus) {
    why = "no session bus: " + Describe(error, deadline, timeoutSeconds_, "cannot connect");
    return false;
  }
  // Needed here as well as in OpenService, since the bus could close during the query below.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  // Asks the bus itself whether the name is owned. Addressing the service directly could make the
  // bus launch it.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kServiceName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
      static_cast<int>(timeoutSeconds_ * 1000), deadline.cancellable(), &error);
  if (!reply) {
    g_object_unref(bus);
    why = "the session bus: " + Describe(error, deadline, timeoutSeconds_, "no answer");
    return false;
  }
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  if (!owned) {
    g_object_unref(bus);
    why = "no Secret Service on the session bus";
    return false;
  }
  SecretService* service = OpenService(deadline, &error);
  g_object_unref(bus);
  if (!service) {
    why = "the Secret Service: " + Describe(error, deadline, timeoutSeconds_, "no session");
    return false;
  }
  g_object_unref(service);
  return true;
}

SecretKeyItem::ReadResult SecretKeyItem::Read(sodium::Key& key, std::string& why) {
  CallDeadline deadline(timeoutSeconds_);
  GError* error = nullptr;
  SecretService* service = OpenService(deadline, &error);
  if (!service) {
    why = Describe(error, deadline, timeoutSeconds_, "no session");
    return ReadResult::Failed;
  }
  GHashTable* attributes =
      secret_attributes_build(Schema(), "application", kApplication, "purpose", kPurpose, nullptr);
  const auto flags =
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
  GList* items = secret_service_search_sync(service, Schema(), attributes, flags, deadline.cancellable(), &error);
  g_hash_table_unref(attributes);
  g_object_unref(service);
  // Expiry fails the read even without an error: a search cut short with an empty list would
  // otherwise pass for Absent, and the caller could then create a second key.
  if (error || deadline.Expired()) {
    g_list_free_full(items, g_object_unref);
    why = Describe(error, deadline, timeoutSeconds_, "search failed");
    return ReadResult::Failed;
  }
  // Starting from Failed when there are items means Absent is returned only for an empty list.
  // With a locked item followed by a good one, the loop skips the first and ends with Found.
  ReadResult result = items ? ReadResult::Failed : ReadResult::Absent;
  // Set whatever the outcome, so `why` has a meaning only when the result is Failed.
  why = "the key's item stays locked";
  for (GList* at = items; at && result != ReadResult::Found; at = at->next) {
    SecretItem* item = SECRET_ITEM(at->data);
    SecretValue* value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
    if (!value) continue;
    gsize size = 0;
    const gchar* text = secret_value_get(value, &size);
    if (DecodeKey(text, size, key))
      result = ReadResult::Found;
    else
      why = "the key's item does not hold a key";
    secret_value_unref(value);
  }
  g_list_free_full(items, g_object_unref);
  return result;
}

bool SecretKeyItem::Write(const sodium::Key& key, std::string& why) {
  // The encoded length includes the closing zero: 32 key bytes give 44 characters and a buffer of
  // 45.
  std::vector<char> text(sodium_base64_encoded_len(key.size(), sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(text.data(), text.size(), key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
  CallDeadline deadline(timeoutSeconds_);
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, kLabel, text.data(), deadline.cancellable(),
                                 &error, "application", kApplication, "purpose", kPurpose, nullptr);
  // Wiped before the outcome is looked at, so neither return path leaves the encoded key in this
  // buffer.
  sodium_memzero(text.data(), text.size());
  // A store that finishes as the time runs out is reported as failed, so false does not prove that
  // nothing was stored.
  if (stored && !deadline.Expired()) {
    if (error) g_error_free(error);
    return true;
  }
  why = Describe(error, deadline, timeoutSeconds_, "the keyring refused the key");
  return false;
}

}  // namespace arbook::secret
