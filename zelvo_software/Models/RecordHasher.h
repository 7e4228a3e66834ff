#pragma once

// Feeds a value's fields, in declaration order, into one hash: an optional adds a presence marker
// (1 then the value, or 0), a list its length then its elements, an enumeration its raw text.

#include <QHashFunctions>
#include <QString>
#include <concepts>
#include <cstddef>
#include <optional>
#include <vector>

#include "Core/Date.h"
#include "Core/EnumTraits.h"

namespace nuvra {

class RecordHasher {
public:
    explicit RecordHasher(std::size_t seed) : m_hash(seed) {}

    template <typename T>
    RecordHasher& add(const T& value) {
        if constexpr (RawValueEnum<T>)
            mix(hashOf(rawValue(value)));
        else if constexpr (std::same_as<T, Date>)
            mix(hashOf(value.referenceSeconds()));
        else
            mix(hashOf(value));
        return *this;
    }

    template <typename T>
    RecordHasher& add(const std::optional<T>& value) {
        if (!value) return add(0);
        add(1);
        return add(*value);
    }

    template <typename T>
    RecordHasher& add(const std::vector<T>& list) {
        add(list.size());
        for (const auto& item : list) add(item);
        return *this;
    }

    std::size_t result() const { return m_hash; }

private:
    template <typename T>
    static std::size_t hashOf(const T& value) {
        using ::qHash;  // Qt's overloads for built-in types; ours are found by argument lookup
        return qHash(value, 0);
    }
    void mix(std::size_t h) { m_hash ^= h + 0x9e3779b9 + (m_hash << 6) + (m_hash >> 2); }

    std::size_t m_hash;
};

}  // namespace nuvra
