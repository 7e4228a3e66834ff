#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <utility>

namespace nuvra {

// Enumerations with text raw values specialise RawValues<E> with
//   static constexpr std::array<std::pair<E, const char*>, N> table{...};
// listing every case in declaration order with its UTF-8 raw value.
template <typename E>
struct RawValues;

template <typename E>
concept RawValueEnum = requires { RawValues<E>::table; };

template <RawValueEnum E>
QString rawValue(E value) {
    for (const auto& [e, text] : RawValues<E>::table)
        if (e == value) return QString::fromUtf8(text);
    return {};
}

// Exact, case-sensitive, whole-text comparison; any other text gives no case.
template <RawValueEnum E>
std::optional<E> enumFromRawValue(QStringView text) {
    for (const auto& [e, raw] : RawValues<E>::table)
        if (text == QString::fromUtf8(raw)) return e;
    return std::nullopt;
}

// Every case in declaration order.
template <RawValueEnum E>
constexpr auto allCases() {
    std::array<E, RawValues<E>::table.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i] = RawValues<E>::table[i].first;
    return cases;
}

}  // namespace nuvra
