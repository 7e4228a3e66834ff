#pragma once

// Strict JSON forms of the program's records and documents.
// Writing: compact, members in declaration order, absent optionals left out (never null), dates as
// seconds since 2001-01-01 UTC, bytes as padded standard Base64, UUIDs upper-case, enumerations by
// raw value. Reading: a wrong type, a missing or null required member or an unknown raw value fails
// the whole document; unknown members are ignored; a null optional is absent.

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Date.h"
#include "Core/EnumTraits.h"

namespace nuvra::json {

using Json = nlohmann::ordered_json;

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename T>
struct Codec;

// A record type provides `Json toJson() const` and `static T fromJson(const Json&)`.
template <typename T>
concept Record = requires(const T& value, const Json& j) {
    { value.toJson() } -> std::convertible_to<Json>;
    { T::fromJson(j) } -> std::same_as<T>;
};

template <typename T>
Json encode(const T& value) {
    return Codec<T>::encode(value);
}

template <typename T>
T decode(const Json& j) {
    return Codec<T>::decode(j);
}

[[noreturn]] void typeMismatch(const char* expected, const Json& found);

template <>
struct Codec<QString> {
    static Json encode(const QString& s) { return s.toStdString(); }
    static QString decode(const Json& j) {
        if (!j.is_string()) typeMismatch("string", j);
        return QString::fromStdString(j.get_ref<const std::string&>());
    }
};

template <>
struct Codec<bool> {
    static Json encode(bool b) { return b; }
    static bool decode(const Json& j) {
        if (!j.is_boolean()) typeMismatch("boolean", j);
        return j.get<bool>();
    }
};

template <>
struct Codec<double> {
    // Whole values are written without a fraction part ("0", not "0.0"), as the platform's encoder does.
    static Json encode(double d) {
        if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) return std::int64_t(d);
        return d;
    }
    static double decode(const Json& j) {
        if (!j.is_number()) typeMismatch("number", j);
        return j.get<double>();
    }
};

// Integers accept a number only when it is whole and fits the type.
std::int64_t decodeInteger(const Json& j, std::int64_t min, std::int64_t max);
std::uint64_t decodeUnsigned(const Json& j, std::uint64_t max);

template <std::signed_integral T>
struct Codec<T> {
    static Json encode(T n) { return std::int64_t(n); }
    static T decode(const Json& j) {
        return T(decodeInteger(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
};

template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
struct Codec<T> {
    static Json encode(T n) { return std::uint64_t(n); }
    static T decode(const Json& j) { return T(decodeUnsigned(j, std::numeric_limits<T>::max())); }
};

template <>
struct Codec<Date> {
    static Json encode(Date d) { return Codec<double>::encode(d.referenceSeconds()); }
    static Date decode(const Json& j) { return Date::fromReferenceSeconds(Codec<double>::decode(j)); }
};

template <>
struct Codec<QByteArray> {
    static Json encode(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }
    static QByteArray decode(const Json& j);
};

template <>
struct Codec<QUuid> {
    static Json encode(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper().toStdString(); }
    static QUuid decode(const Json& j);
};

template <RawValueEnum E>
struct Codec<E> {
    static Json encode(E value) { return rawValue(value).toStdString(); }
    static E decode(const Json& j) {
        const QString text = Codec<QString>::decode(j);
        if (auto value = enumFromRawValue<E>(text)) return *value;
        throw DecodeError("\"" + text.toStdString() + "\" is not a known value");
    }
};

template <Record T>
struct Codec<T> {
    static Json encode(const T& value) { return value.toJson(); }
    static T decode(const Json& j) { return T::fromJson(j); }
};

template <typename T>
struct Codec<std::vector<T>> {
    static Json encode(const std::vector<T>& list) {
        Json array = Json::array();
        for (const auto& item : list) array.push_back(Codec<T>::encode(item));
        return array;
    }
    static std::vector<T> decode(const Json& j) {
        if (!j.is_array()) typeMismatch("array", j);
        std::vector<T> list;
        list.reserve(j.size());
        for (const auto& item : j) list.push_back(Codec<T>::decode(item));
        return list;
    }
};

// Builds one record's object in declaration order.
class ObjectWriter {
public:
    template <typename T>
    ObjectWriter& field(const char* key, const T& value) {
        m_object[key] = Codec<T>::encode(value);
        return *this;
    }
    template <typename T>
    ObjectWriter& optional(const char* key, const std::optional<T>& value) {
        if (value) m_object[key] = Codec<T>::encode(*value);
        return *this;
    }
    Json take() { return std::move(m_object); }
    operator Json() { return take(); }

private:
    Json m_object = Json::object();
};

// Reads one record's object strictly.
class ObjectReader {
public:
    // Fails unless `j` is an object; `typeName` names the record in error texts.
    ObjectReader(const Json& j, const char* typeName);

    // The member, or null when it is missing or JSON null.
    const Json* find(const char* key) const;

    template <typename T>
    T required(const char* key) const {
        const Json* member = find(key);
        if (!member) missing(key);
        try {
            return Codec<T>::decode(*member);
        } catch (const DecodeError& e) {
            rethrowAt(key, e);
        }
    }

    template <typename T>
    std::optional<T> optional(const char* key) const {
        const Json* member = find(key);
        if (!member) return std::nullopt;
        try {
            return Codec<T>::decode(*member);
        } catch (const DecodeError& e) {
            rethrowAt(key, e);
        }
    }

private:
    [[noreturn]] void missing(const char* key) const;
    [[noreturn]] void rethrowAt(const char* key, const DecodeError& e) const;

    const Json& m_object;
    const char* m_typeName;
};

// The one-member form of an enumeration whose cases carry one value: {"case":{"_0":value}}.
Json encodeSingleValueCase(const char* caseName, Json value);

struct SingleValueCase {
    std::string caseName;
    const Json* value;  // the "_0" member
};
// Fails unless `j` is an object with exactly one member whose value is an object holding "_0".
SingleValueCase decodeSingleValueCase(const Json& j);

// Whole documents.
Json parse(const QByteArray& bytes);  // DecodeError on malformed JSON
QByteArray serialize(const Json& j);  // compact

template <typename T>
QByteArray encodeDocument(const T& value) {
    return serialize(Codec<T>::encode(value));
}

template <typename T>
T decodeDocument(const QByteArray& bytes) {
    return Codec<T>::decode(parse(bytes));
}

}  // namespace nuvra::json
