#include "Platform/KeychainSecretStore.h"

// GLib's headers name struct members "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

namespace nuvra {

namespace {

constexpr const char* kServiceAttribute = "service";
constexpr const char* kAccountAttribute = "account";
constexpr const char* kContentType = "application/octet-stream";

const SecretSchema& itemSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = KeychainSecretStore::schemaName();
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {kServiceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return schema;
}

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct SecretValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ObjectListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using CollectionPtr = std::unique_ptr<SecretCollection, GObjectUnref>;
using AttributesPtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;
using ItemListPtr = std::unique_ptr<GList, ObjectListFree>;

// Owns the error a libsecret call may set; the message is dropped, as callers only learn success.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { g_clear_error(&m_error); }
    GError** out() {
        g_clear_error(&m_error);
        return &m_error;
    }
    bool isSet() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

// The process's connection to the Secret Service with a session open for secret transfer, or
// nothing when there is no session bus or no service on it.
ServicePtr connectToService() {
    ErrorSlot error;
    ServicePtr service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
    if (error.isSet()) return nullptr;
    return service;
}

AttributesPtr attributesOf(const KeychainSecretStore::Query& query) {
    AttributesPtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    for (const auto& [name, value] : query) {
        g_hash_table_insert(table.get(), g_strndup(name.constData(), name.size()),
                            g_strndup(value.constData(), value.size()));
    }
    return table;
}

// The default collection when it exists and is unlocked. Creating or unlocking it would need a prompt.
bool defaultCollectionIsOpen(SecretService* service) {
    ErrorSlot error;
    CollectionPtr collection(secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                              SECRET_COLLECTION_NONE, nullptr, error.out()));
    return !error.isSet() && collection && !secret_collection_get_locked(collection.get());
}

// Every item of the query, secrets loaded for the unlocked ones; never unlocks anything.
ItemListPtr findItems(SecretService* service, const KeychainSecretStore::Query& query, SecretSearchFlags flags) {
    ErrorSlot error;
    const AttributesPtr attributes = attributesOf(query);
    ItemListPtr items(
        secret_service_search_sync(service, &itemSchema(), attributes.get(), flags, nullptr, error.out()));
    if (error.isSet()) return nullptr;
    return items;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

const char* KeychainSecretStore::schemaName() noexcept { return "com.zelvosoftware.archive.GenericPassword"; }

KeychainSecretStore::Query KeychainSecretStore::baseQuery(const QString& account) const {
    return {{kServiceAttribute, m_service.toUtf8()}, {kAccountAttribute, account.toUtf8()}};
}

bool KeychainSecretStore::save(QByteArrayView secret, const QString& account) const {
    const ServicePtr service = connectToService();
    if (!service || !defaultCollectionIsOpen(service.get())) return false;

    // secret_value_new copies into libsecret's wiped (non-pageable) memory.
    const ValuePtr value(secret_value_new(secret.isEmpty() ? "" : secret.data(), secret.size(), kContentType));
    const AttributesPtr attributes = attributesOf(baseQuery(account));
    const QByteArray label = m_service.toUtf8();
    ErrorSlot error;
    // Replaces an item of the same attributes in that collection, so a second save is an update.
    const gboolean stored =
        secret_service_store_sync(service.get(), &itemSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                  label.constData(), value.get(), nullptr, error.out());
    return stored && !error.isSet();
}

std::optional<SecureBytes> KeychainSecretStore::load(const QString& account) const {
    const ServicePtr service = connectToService();
    if (!service) return std::nullopt;
    const ItemListPtr items = findItems(service.get(), baseQuery(account), SECRET_SEARCH_LOAD_SECRETS);
    if (!items) return std::nullopt;
    // The search puts unlocked items first; a locked one has no secret loaded and reads as absent.
    const ValuePtr value(secret_item_get_secret(static_cast<SecretItem*>(items->data)));
    if (!value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    if (!bytes && length > 0) return std::nullopt;
    return SecureBytes::copyOf(QByteArrayView(bytes, static_cast<qsizetype>(length)));
}

std::vector<KeychainSecretStore::StoredItem> KeychainSecretStore::items() const {
    std::vector<StoredItem> found;
    const ServicePtr service = connectToService();
    if (!service) return found;
    const Query byService{{kServiceAttribute, m_service.toUtf8()}};
    const ItemListPtr items = findItems(service.get(), byService, SECRET_SEARCH_ALL);
    for (GList* node = items.get(); node; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        const AttributesPtr attributes(secret_item_get_attributes(item));
        const auto* account = static_cast<const gchar*>(g_hash_table_lookup(attributes.get(), kAccountAttribute));
        if (!account) continue;
        found.push_back({QString::fromUtf8(account),
                         QDateTime::fromSecsSinceEpoch(qint64(secret_item_get_created(item)), Qt::UTC),
                         QDateTime::fromSecsSinceEpoch(qint64(secret_item_get_modified(item)), Qt::UTC)});
    }
    return found;
}

void KeychainSecretStore::deleteItem(const QString& account) const {
    const ServicePtr service = connectToService();
    if (!service) return;
    const ItemListPtr items = findItems(service.get(), baseQuery(account), SECRET_SEARCH_ALL);
    for (GList* node = items.get(); node; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        // A locked item is left alone: deleting it could ask to unlock the keyring, and it cannot be read either.
        if (secret_item_get_locked(item)) continue;
        ErrorSlot error;
        secret_item_delete_sync(item, nullptr, error.out());
    }
}

}  // namespace nuvra
