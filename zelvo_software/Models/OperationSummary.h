/*
 * Defines the result card of an operation, along with the kinds it can report and their raw texts.
 * The look is not stored: the members pass the card's kind to static lookups, which other types
 * can call with just a kind, as OperationHistoryEntry does.
 */
#pragma once

#include <QString>
#include <QUuid>
#include <optional>

#include "Core/Date.h"
#include "Core/EnumTraits.h"
#include "Models/SystemColor.h"

namespace nuvra {

// The card shown when an operation ends, until the user dismisses it.
struct OperationSummary {
    enum class Kind { created, opened, extracted, batchCreated, healthChecked, compared, reported };

    // Default-built cards all hold the null UUID, so a card that needs its own identity must be
    // given one. The field order matters too, because toSummary fills the struct by position.
    QUuid id{};
    Kind kind = Kind::created;
    QString title{};
    QString message{};
    std::optional<QString> path{};
    std::optional<qint64> itemCount{};
    std::optional<qint64> totalSize{};
    Date timestamp{};

    QString systemImage() const { return systemImage(kind); }
    SystemColor tint() const { return tint(kind); }

    static QString systemImage(Kind kind);
    static SystemColor tint(Kind kind);

    friend bool operator==(const OperationSummary& a, const OperationSummary& b);
};

size_t qHash(const OperationSummary& summary, size_t seed = 0);
// Feeds the raw-value text, started from the caller's seed.
size_t qHash(OperationSummary::Kind kind, size_t seed = 0);

template <>
struct RawValues<OperationSummary::Kind> {
    using K = OperationSummary::Kind;
    // The size must match the rows: an eighth row would not compile, while a missing one would
    // leave a null text.
    static constexpr std::array<std::pair<K, const char*>, 7> table{{
        {K::created, "created"},
        {K::opened, "opened"},
        {K::extracted, "extracted"},
        {K::batchCreated, "batchCreated"},
        {K::healthChecked, "healthChecked"},
        {K::compared, "compared"},
        {K::reported, "reported"},
    }};
};

}  // namespace nuvra
