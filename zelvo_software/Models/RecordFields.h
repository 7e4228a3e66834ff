#pragma once

// Memberwise equality and hashing of records from one list of their fields in declaration order
// (a `fields()` tuple of references), so that the two can never disagree. Texts compare and hash
// by their composed form, like every other text of the models; bytes and dates by exact value.
// Hashing feeds ModelHasher: an optional adds a presence marker (1 then the value, or 0), a list
// its length then its elements, an enumeration its raw text, a nested record its own hash.

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <optional>
#include <tuple>
#include <vector>

#include "Core/Date.h"
#include "Core/EnumTraits.h"
#include "Core/TextUtilities.h"
#include "Models/ModelHasher.h"

namespace nuvra::record {

// Declared up front so that each overload sees the others, in any nesting.
template <typename T>
bool same(const T& a, const T& b);
template <typename T>
bool same(const std::optional<T>& a, const std::optional<T>& b);
template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b);
template <typename T>
void feed(ModelHasher& hasher, const T& value);
template <typename T>
void feed(ModelHasher& hasher, const std::optional<T>& value);
template <typename T>
void feed(ModelHasher& hasher, const std::vector<T>& list);

template <typename T>
bool same(const T& a, const T& b) {
    if constexpr (std::same_as<T, QString>)
        return canonicallyEqual(a, b);
    else
        return a == b;
}

template <typename T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const T& x, const T& y) { return same(x, y); });
}

template <typename... T>
bool sameFields(const std::tuple<const T&...>& a, const std::tuple<const T&...>& b) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) { return (same(std::get<I>(a), std::get<I>(b)) && ...); }
    (std::index_sequence_for<T...>());
}

template <typename T>
void feed(ModelHasher& hasher, const T& value) {
    if constexpr (std::same_as<T, QString>)
        hasher.text(value);
    else if constexpr (std::same_as<T, bool>)
        hasher.boolean(value);
    else if constexpr (std::integral<T>)
        hasher.integer(qint64(value));
    else if constexpr (std::same_as<T, Date>)
        hasher.date(value);
    else if constexpr (RawValueEnum<T>)
        hasher.text(rawValue(value));
    else if constexpr (std::same_as<T, QByteArray> || std::same_as<T, QUuid>)
        hasher.raw(::qHash(value));
    else
        hasher.raw(qHash(value, 0));  // a record with its own qHash
}

template <typename T>
void feed(ModelHasher& hasher, const std::optional<T>& value) {
    hasher.raw(value ? 1 : 0);
    if (value) feed(hasher, *value);
}

template <typename T>
void feed(ModelHasher& hasher, const std::vector<T>& list) {
    hasher.raw(list.size());
    for (const T& item : list) feed(hasher, item);
}

template <typename... T>
std::size_t hashFields(const std::tuple<const T&...>& fields, std::size_t seed) {
    ModelHasher hasher(seed);
    std::apply([&hasher](const auto&... field) { (feed(hasher, field), ...); }, fields);
    return hasher.result();
}

}  // namespace nuvra::record
