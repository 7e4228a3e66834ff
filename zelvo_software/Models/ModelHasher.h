#pragma once

#include <QHashFunctions>
#include <QStringView>
#include <optional>

#include "Core/Date.h"
#include "Core/TextUtilities.h"

namespace nuvra {

// Feeds a record's fields, in declaration order, into one hash. Texts hash by their NFC form so that
// canonically equivalent values hash alike; an optional field adds a presence marker first.
class ModelHasher {
public:
    explicit ModelHasher(size_t seed = 0) : m_state(seed) {}

    ModelHasher& text(QStringView value) { return mix(canonicalHash(value)); }
    ModelHasher& boolean(bool value) { return mix(value ? 1 : 0); }
    ModelHasher& integer(qint64 value) { return mix(::qHash(value)); }
    // Zero and negative zero compare equal, so they must hash alike.
    ModelHasher& number(double value) { return mix(::qHash(value == 0.0 ? 0.0 : value)); }
    ModelHasher& date(Date value) { return number(value.referenceSeconds()); }
    ModelHasher& raw(size_t value) { return mix(value); }

    template <typename T, typename Feed>
    ModelHasher& optional(const std::optional<T>& value, Feed feed) {
        if (!value) return mix(0);
        mix(1);
        (this->*feed)(*value);
        return *this;
    }

    size_t result() const { return m_state; }

private:
    ModelHasher& mix(size_t value) {
        m_state ^= value + 0x9e3779b97f4a7c15ULL + (m_state << 6) + (m_state >> 2);
        return *this;
    }

    size_t m_state;
};

}  // namespace nuvra
