// A separate process for the Secret Service tests, so that each step meets the keyring as a
// fresh start of the app would (GLib keeps one session connection per process):
//   key_store_tool seal TEXT | open TEXT   the host's desktop key store from the ARBOOK_*
//                                          variables; prints "secret service" or "key file",
//                                          then the result (exit 2 when there is none);
//                                          diagnostics go to standard error
//   key_store_tool stored                  prints the text of our item, read with libsecret
//                                          directly (exit 3 when there is none)
//   key_store_tool lock                    locks the default collection
//   key_store_tool service-up              exit 0 once the Secret Service's name is owned
//   key_store_tool silent                  owns the Secret Service's name and answers nothing
#include <libsecret/secret.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "hosts/common/host_platform.h"
#include "platform/backends/secret/secret_key_item.h"
#include "platform/backends/secret/secret_service_key_store.h"
#include "platform/engine/diagnostics.h"

using namespace arbook;

namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = secret::SecretKeyItem::kSchemaName;
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

int UseStore(const std::string& command, const std::string& text) {
  Diagnostics::SetSink([](const std::string& line) { std::cerr << line << "\n"; });
  Settings settings;
  settings.LoadEnvironment();
  std::unique_ptr<SecureKeyStore> store = MakeHostKeyStore(settings, /*desktop=*/true);
  auto* service = dynamic_cast<secret::SecretServiceKeyStore*>(store.get());
  const auto result = command == "seal" ? store->Protect(text) : store->Unprotect(text);
  const bool usesService = service && service->UsesSecretService();
  std::cout << (usesService ? "secret service" : "key file") << "\n";
  if (!result) return 2;
  std::cout << *result << "\n";
  return 0;
}

int Stored() {
  GError* error = nullptr;
  gchar* text = secret_password_lookup_sync(Schema(), nullptr, &error, "application",
                                            secret::SecretKeyItem::kApplication, "purpose",
                                            secret::SecretKeyItem::kPurpose, nullptr);
  if (error) {
    std::cerr << error->message << "\n";
    g_error_free(error);
  }
  if (!text) return 3;
  std::cout << text << "\n";
  secret_password_free(text);
  return 0;
}

int Lock() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  SecretCollection* collection =
      service ? secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE,
                                                 nullptr, &error)
              : nullptr;
  int status = 1;
  if (collection) {
    GList* objects = g_list_append(nullptr, collection);
    if (secret_service_lock_sync(service, objects, nullptr, nullptr, &error) && secret_collection_get_locked(collection))
      status = 0;
    g_list_free(objects);
    g_object_unref(collection);
  }
  if (error) std::cerr << error->message << "\n";
  if (service) g_object_unref(service);
  return status;
}

bool NameOwned() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
                                                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return owned;
}

int ServiceUp() {
  for (int i = 0; i < 200; ++i) {
    if (NameOwned()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 1;
}

// Drops every call that comes in, so a caller waits for an answer that never arrives.
GDBusMessage* DropCalls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
  if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    g_object_unref(message);
    return nullptr;
  }
  return message;
}

int Silent() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return 1;
  g_dbus_connection_add_filter(bus, DropCalls, nullptr, nullptr);
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.secrets", 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!reply) return 1;
  g_variant_unref(reply);
  std::cout << "ready" << std::endl;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if ((command == "seal" || command == "open") && argc == 3) return UseStore(command, argv[2]);
  if (command == "stored") return Stored();
  if (command == "lock") return Lock();
  if (command == "service-up") return ServiceUp();
  if (command == "silent") return Silent();
  std::cerr << "usage: key_store_tool seal TEXT | open TEXT | stored | lock | service-up | silent\n";
  return 64;
}
