#pragma once

#include <QString>
#include <optional>

#include "Core/Date.h"
#include "Core/EnumTraits.h"
#include "Core/JsonCodec.h"
#include "Models/OperationSummary.h"
#include "Models/SystemColor.h"

namespace nuvra {

// One row of the persisted operation history (a JSON array under "operationHistory").
struct OperationHistoryEntry {
    enum class Status { succeeded, failed };

    QString id;  // the text of a new UUID
    OperationSummary::Kind kind = OperationSummary::Kind::created;
    Status status = Status::succeeded;
    QString title;
    QString message;
    std::optional<QString> path;
    std::optional<qint64> itemCount;
    std::optional<qint64> totalSize;
    Date timestamp;

    // A failure shows the same red stop sign whatever was attempted.
    QString systemImage() const;
    SystemColor tint() const;

    // The card form: a new identity; the status and the entry's own id are dropped.
    OperationSummary toSummary() const;

    json::Json toJson() const;
    static OperationHistoryEntry fromJson(const json::Json& j);

    friend bool operator==(const OperationHistoryEntry& a, const OperationHistoryEntry& b);
};

size_t qHash(const OperationHistoryEntry& entry, size_t seed = 0);
size_t qHash(OperationHistoryEntry::Status status, size_t seed = 0);

template <>
struct RawValues<OperationHistoryEntry::Status> {
    using S = OperationHistoryEntry::Status;
    static constexpr std::array<std::pair<S, const char*>, 2> table{{
        {S::succeeded, "succeeded"},
        {S::failed, "failed"},
    }};
};

}  // namespace nuvra
