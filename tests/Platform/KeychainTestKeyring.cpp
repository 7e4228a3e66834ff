/*
 * Talks to the keyring through libsecret and GDBus, so tests can check and steer it without the
 * store under test. The search helpers build the store's schema and return lists the caller frees;
 * the counting and placement checks are built on them. Locking uses the public libsecret call,
 * unlocking a gnome-keyring call that takes the password directly. PromptWatch opens its own bus
 * connection, takes the prompter's name and counts the calls that arrive there on GDBus's worker
 * thread.
 */
#include "Platform/KeychainTestKeyring.h"

#pragma push_macro("signals")
#undef signals
// For the secret transfer of the keyring's own unlock call (test use only).
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <utility>

#include "Platform/KeychainSecretStore.h"

namespace nuvra::keychaintest {

namespace {

// The zeroed rest of the attribute array ends the list after the two entries. Name and attributes
// have to match what the store writes, or searches find nothing.
SecretSchema storeSchema() {
    SecretSchema schema{};
    schema.name = KeychainSecretStore::schemaName();
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

SecretService* service() {
    GError* error = nullptr;
    // The open session is needed later to encode the password for unlocking. The caller owns the
    // returned reference; null means there was no service.
    SecretService* result = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    g_clear_error(&error);
    return result;
}

SecretCollection* defaultCollection(SecretService* secrets) {
    GError* error = nullptr;
    SecretCollection* collection =
        secret_collection_for_alias_sync(secrets, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    return collection;
}

// Items of the store's schema with these attributes (none: every item of the schema), locked or not.
GList* search(const QList<std::pair<const char*, QByteArray>>& pairs) {
    SecretService* secrets = service();
    if (!secrets) return nullptr;
    // The table has no free functions and only borrows the strings, so the byte arrays in pairs
    // must live until the search has returned.
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    for (const auto& [name, value] : pairs)
        g_hash_table_insert(attributes, const_cast<char*>(name), const_cast<char*>(value.constData()));
    const SecretSchema schema = storeSchema();
    GError* error = nullptr;
    // SECRET_SEARCH_ALL returns every match instead of the first, so duplicates show in the
    // counts. No unlock flag is passed, so locked items are listed without a prompt.
    GList* items = secret_service_search_sync(secrets, &schema, attributes, SECRET_SEARCH_ALL, nullptr, &error);
    g_clear_error(&error);
    g_hash_table_unref(attributes);
    g_object_unref(secrets);
    return items;
}

GList* search(const QString& serviceName, const QString& account) {
    return search({{"service", serviceName.toUtf8()}, {"account", account.toUtf8()}});
}

}  // namespace

int itemCount(const QString& serviceName, const QString& account) {
    GList* items = search(serviceName, account);
    const int count = static_cast<int>(g_list_length(items));
    g_list_free_full(items, g_object_unref);
    return count;
}

int schemaItemCount() {
    SecretService* secrets = service();
    // A null list is also how GLib writes "no items", so the connection is checked on its own to
    // tell -1 from 0.
    if (!secrets) return -1;
    g_object_unref(secrets);
    GList* items = search({});
    const int count = static_cast<int>(g_list_length(items));
    g_list_free_full(items, g_object_unref);
    return count;
}

bool isInDefaultCollection(const QString& serviceName, const QString& account) {
    GList* items = search(serviceName, account);
    SecretService* secrets = service();
    SecretCollection* collection = secrets ? defaultCollection(secrets) : nullptr;
    bool inside = false;
    // With no match there is no item to inspect, and with several the answer would be ambiguous;
    // both give false.
    if (collection && g_list_length(items) == 1) {
        const QByteArray collectionPath = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection));
        const QByteArray itemPath = g_dbus_proxy_get_object_path(G_DBUS_PROXY(items->data));
        // The slash keeps a collection whose name merely starts the same from matching:
        // ".../login/3" lies in ".../login", ".../login2/3" does not.
        inside = itemPath.startsWith(collectionPath + '/');
    }
    if (collection) g_object_unref(collection);
    if (secrets) g_object_unref(secrets);
    g_list_free_full(items, g_object_unref);
    return inside;
}

bool setDefaultCollectionLocked(bool locked) {
    SecretService* secrets = service();
    if (!secrets) return false;
    SecretCollection* collection = defaultCollection(secrets);
    bool done = false;
    GError* error = nullptr;
    if (collection && locked) {
        // A one-element list on the stack, so there is nothing to free. The call returns how many
        // objects it locked, hence the comparison with 1.
        GList objects{collection, nullptr, nullptr};
        done = secret_service_lock_sync(secrets, &objects, nullptr, nullptr, &error) == 1;
    } else if (collection) {
        // gnome-keyring's own unlock-with-password call; the public one would need a prompt.
        const QByteArray password = qgetenv("NUVRA_PRIVATE_KEYRING_PASSWORD");
        SecretValue* master = secret_value_new(password.constData(), password.size(), "text/plain");
        GVariant* encoded = secret_service_encode_dbus_secret(secrets, master);
        GVariant* reply = g_dbus_proxy_call_sync(
            G_DBUS_PROXY(secrets), "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface.UnlockWithMasterPassword",
            g_variant_new("(o@(oayays))", g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection)), encoded),
            G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
        // Only the arrival of a reply counts; a D-Bus error or the 10 second timeout gives null.
        done = reply != nullptr;
        if (reply) g_variant_unref(reply);
        secret_value_unref(master);
    }
    g_clear_error(&error);
    if (collection) g_object_unref(collection);
    g_object_unref(secrets);
    return done;
}

namespace {

constexpr const char* kPrompterName = "org.gnome.keyring.SystemPrompter";

// Runs on the connection's worker thread, so it answers even while the test thread waits in a
// synchronous keyring call.
GDBusMessage* answerPromptRequest(GDBusConnection* connection, GDBusMessage* message, gboolean incoming,
                                  gpointer counter) {
    // Outgoing messages and incoming replies pass through untouched; the reply to the RequestName
    // call below depends on that.
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
    // The worker thread adds while the test thread reads, so the counter is atomic.
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
    GDBusMessage* refusal =
        g_dbus_message_new_method_error(message, "org.freedesktop.DBus.Error.Failed", "no prompts in tests");
    g_dbus_connection_send_message(connection, refusal, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(refusal);
    // Returning null drops the message, and the filter then owns it and has to release it.
    g_object_unref(message);
    return nullptr;
}

}  // namespace

PromptWatch::PromptWatch() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    GError* error = nullptr;
    m_connection =
        g_dbus_connection_new_for_address_sync(address.constData(),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &error);
    g_clear_error(&error);
    if (!m_connection) return;
    // Losing this connection must not end the test process.
    g_dbus_connection_set_exit_on_close(m_connection, FALSE);
    // Installed before the name is requested, so that even a request arriving the moment the name
    // is owned is counted.
    m_filter = g_dbus_connection_add_filter(m_connection, answerPromptRequest, &m_requests, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kPrompterName, 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        10000, nullptr, &error);
    g_clear_error(&error);
    if (reply) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        // With DO_NOT_QUEUE a name held by someone else gives 3 (EXISTS) rather than a place in
        // the queue, and the watch stays inactive.
        m_active = result == 1; /* PRIMARY_OWNER */
        g_variant_unref(reply);
    }
}

PromptWatch::~PromptWatch() {
    if (!m_connection) return;
    g_dbus_connection_remove_filter(m_connection, m_filter);
    // Closing the connection makes the bus release the prompter name, so a later watch can take
    // it.
    g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
    g_object_unref(m_connection);
}

bool insidePrivateKeyring() { return qEnvironmentVariable("NUVRA_PRIVATE_KEYRING") == QLatin1String("1"); }

}  // namespace nuvra::keychaintest
