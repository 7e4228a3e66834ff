/*
 * Keeps typed settings in a map in memory and mirrors them in one JSON document. Construction
 * loads the document, and the getters answer from the map. A change marks the store dirty and
 * queues one save on the event loop, which hands a copy of the map to the writer for encoding on
 * its own thread. synchronize(), which the destructor also calls, pushes out pending changes
 * without waiting for the event loop.
 */
#include "Core/SettingsStore.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Core/JsonCodec.h"
#include "Core/SettingsWriter.h"

namespace nuvra {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "com.zelvosoftware.archive.SettingsStore")

using Json = nlohmann::ordered_json;

// Far above any real settings document; a larger file is not ours to load into memory.
constexpr qint64 kMaximumDocumentSize = 64 * 1024 * 1024;

// Each value is stored as {"<type>": value} so that its type survives the round trip.
constexpr const char* kBool = "bool";
constexpr const char* kInteger = "integer";
constexpr const char* kDouble = "double";
constexpr const char* kText = "text";
constexpr const char* kList = "list";
constexpr const char* kBytes = "bytes";

std::string utf8(const QString& text) { return text.toStdString(); }
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The tag comes from the alternative the variant holds, so qint64 3 becomes {"integer": 3} and the
// double stays apart as {"double": 3.0}. The last branch takes whatever is left as bytes, so a new
// alternative in Value needs a branch of its own before it.
Json encodeValue(const SettingsStore::Value& value) {
    Json tagged = Json::object();
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                tagged[kBool] = v;
            else if constexpr (std::is_same_v<T, qint64>)
                tagged[kInteger] = std::int64_t(v);
            else if constexpr (std::is_same_v<T, double>)
                tagged[kDouble] = v;
            else if constexpr (std::is_same_v<T, QString>)
                tagged[kText] = utf8(v);
            else if constexpr (std::is_same_v<T, QStringList>) {
                Json list = Json::array();
                for (const QString& item : v) list.push_back(utf8(item));
                tagged[kList] = std::move(list);
            } else
                tagged[kBytes] = v.toBase64().toStdString();
        },
        value);
    return tagged;
}

// Runs on the writer thread over a snapshot of the values.
std::string encodeDocument(const QMap<QString, SettingsStore::Value>& values) {
    Json document = Json::object();
    for (auto it = values.cbegin(); it != values.cend(); ++it) document[utf8(it.key())] = encodeValue(it.value());
    // With `replace`, invalid UTF-8 is written as the replacement character; the default handler
    // would throw on it.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The reverse of encodeValue. The tag and the JSON kind must agree, so {"bool": 1}, an unknown tag
// or an object with two entries gives no value, which load() counts as damage.
std::optional<SettingsStore::Value> decodeValue(const Json& tagged) {
    if (!tagged.is_object() || tagged.size() != 1) return std::nullopt;
    // Named references into the document itself: a structured binding over items() would refer to a
    // proxy that dies with the statement.
    const auto entry = tagged.begin();
    const std::string& type = entry.key();
    const Json& value = entry.value();
    if (type == kBool && value.is_boolean()) return value.get<bool>();
    // is_number_integer() is true for unsigned numbers too, so the two forms are told apart: a
    // signed -5 is taken here, an unsigned 5 by the next test, and 9223372036854775808, one past
    // the qint64 range, by neither.
    if (type == kInteger && value.is_number_integer() && !value.is_number_unsigned())
        return qint64(value.get<std::int64_t>());
    if (type == kInteger && value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
        return qint64(value.get<std::uint64_t>());
    // Whole numbers are accepted under this tag as well: {"double": 3} reads as 3.0.
    if (type == kDouble && value.is_number()) return value.get<double>();
    if (type == kText && value.is_string()) return fromUtf8(value.get<std::string>());
    if (type == kList && value.is_array()) {
        QStringList list;
        for (const Json& item : value) {
            // One item that is not a string voids the whole list, so a shortened list is never
            // returned.
            if (!item.is_string()) return std::nullopt;
            list.append(fromUtf8(item.get<std::string>()));
        }
        return list;
    }
    if (type == kBytes && value.is_string()) {
        auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                    QByteArray::AbortOnBase64DecodingErrors);
        if (bytes) return *bytes;
    }
    return std::nullopt;
}

// A value stored under another type reads just like a missing key.
template <typename T>
std::optional<T> typed(const std::optional<SettingsStore::Value>& value) {
    if (!value) return std::nullopt;
    if (const T* v = std::get_if<T>(&*value)) return *v;
    return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(QString filePath, QObject* parent) : SettingsStore(std::move(filePath), {}, parent) {}

SettingsStore::SettingsStore(QString filePath, WriteGate beforeEachWrite, QObject* parent)
    : QObject(parent),
      m_filePath(std::move(filePath)),
      m_writer(std::make_unique<SettingsWriter>(m_filePath, std::move(beforeEachWrite))) {
    load();
}

// A queued save is dropped once its context object is gone, so changes still waiting for the event
// loop are written here.
SettingsStore::~SettingsStore() { synchronize(); }

QString SettingsStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/settings.json");
}

void SettingsStore::load() {
    QFile file(m_filePath);
    if (!file.exists()) return;
    // An oversized file is treated like one that cannot be opened. The store then starts empty,
    // and changes live in memory only.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumDocumentSize) {
        // Never replace a document that could not even be read.
        qCWarning(lcSettings) << "cannot read the settings document; changes will not be saved";
        m_writable = false;
        return;
    }
    // Starts as true so that a failed parse or a root that is not an object counts as damage. An
    // object clears it, and a single undecodable entry sets it again while the other entries still
    // load.
    bool damaged = true;
    {
        const QByteArray bytes = file.readAll();
        Json document;  // stays null, a damaged document, when it does not parse
        try {
            document = json::parse(bytes);
        } catch (const json::DecodeError&) {
        }
        if (document.is_object()) {
            damaged = false;
            for (auto it = document.begin(); it != document.end(); ++it) {
                // Inserting into m_values directly, not through setValue, keeps loading from
                // marking the store dirty or emitting changed.
                if (auto value = decodeValue(it.value()))
                    m_values.insert(fromUtf8(it.key()), std::move(*value));
                else
                    damaged = true;
            }
        }
    }
    file.close();
    if (damaged) {
        // Keep what could not be read; the next write replaces the document.
        qCWarning(lcSettings) << "settings document is damaged; kept a copy and continued with the readable values";
        const QString copy = m_filePath + QStringLiteral(".bad");
        // QFile::copy refuses to overwrite, so an earlier copy has to go first; only the latest
        // damaged document is kept.
        QFile::remove(copy);
        QFile::copy(m_filePath, copy);
    }
}

std::optional<SettingsStore::Value> SettingsStore::value(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) return std::nullopt;
    return *it;
}

std::optional<bool> SettingsStore::boolValue(const QString& key) const { return typed<bool>(value(key)); }
std::optional<qint64> SettingsStore::integerValue(const QString& key) const { return typed<qint64>(value(key)); }
std::optional<QString> SettingsStore::textValue(const QString& key) const { return typed<QString>(value(key)); }
std::optional<QStringList> SettingsStore::listValue(const QString& key) const { return typed<QStringList>(value(key)); }
std::optional<QByteArray> SettingsStore::bytesValue(const QString& key) const { return typed<QByteArray>(value(key)); }

// An integer is widened, so a stored qint64 3 reads as 3.0. integerValue does not do the reverse:
// a stored double gives it nothing.
std::optional<double> SettingsStore::doubleValue(const QString& key) const {
    const auto stored = value(key);
    if (auto integer = typed<qint64>(stored)) return double(*integer);
    return typed<double>(stored);
}

void SettingsStore::setValue(const QString& key, Value value) {
    // JSON has no form for them, and NaN would never compare equal to itself.
    if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
        qCWarning(lcSettings) << "refused a non-finite number for" << key;
        return;
    }
    auto it = m_values.find(key);
    if (it != m_values.end()) {
        // Variants are equal only when they hold the same type and value: setting 1 again does
        // nothing, while replacing qint64 1 with double 1.0 is a change that is saved and
        // announced.
        if (*it == value) return;
        *it = std::move(value);
    } else {
        m_values.insert(key, std::move(value));
    }
    // The map and the dirty flag are updated before the signal, so a slot that reads the value or
    // calls synchronize() already works with the new one.
    markDirty();
    emit changed(key);
}

void SettingsStore::remove(const QString& key) {
    if (m_values.remove(key) == 0) return;
    markDirty();
    emit changed(key);
}

void SettingsStore::markDirty() {
    // Set even when a save is already queued. After a change, a synchronize() and another change,
    // the first timer is still pending but the flag was cleared in between; without setting it
    // again, that timer's save() would skip the second change.
    m_dirty = true;
    if (m_writeScheduled) return;
    m_writeScheduled = true;
    // Coalesces a burst of changes into one snapshot once control returns to the event loop.
    QTimer::singleShot(0, this, [this] {
        m_writeScheduled = false;
        save();
    });
}

void SettingsStore::save() {
    // In an unwritable store the flag stays set, which is how synchronize() knows that changes
    // were not saved.
    if (!m_dirty || !m_writable) return;
    m_dirty = false;
    // The copy shares the values until the next change; the writer encodes it on its own thread.
    m_writer->write([values = m_values] { return encodeDocument(values); });
}

bool SettingsStore::synchronize() {
    // Nothing can be written here, so the answer is true only while no change has been made since
    // loading.
    if (!m_writable) return !m_dirty;
    save();
    return m_writer->flush();
}

}  // namespace nuvra
