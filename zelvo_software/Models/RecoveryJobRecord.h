#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <tuple>
#include <vector>

#include "Core/Date.h"
#include "Core/JsonCodec.h"
#include "Models/RecoveryJobKind.h"
#include "Models/RecoveryJobPayload.h"

namespace nuvra {

// The persisted description of one recovery job. The queue stores its list as one JSON array under
// the settings key "recoveryJobs"; passwords and notes stay in the envelope that the payload names.
struct RecoveryJobRecord {
    QString id;  // upper-case UUID text
    RecoveryJobKind kind = RecoveryJobKind::packaging;
    QString title;
    QString message;
    std::optional<QString> path;
    Date createdAt;
    QString dedupeKey;  // same key, same failed operation
    RecoveryJobPayload payload;

    json::Json toJson() const;
    static RecoveryJobRecord fromJson(const json::Json& j);

    // The stored list: a JSON array of records in queue order.
    static QByteArray encodeList(const std::vector<RecoveryJobRecord>& records);

    struct DecodedList {
        std::vector<RecoveryJobRecord> records;
        int droppedCount = 0;  // elements that could not be decoded
    };
    // Decodes element by element so that one unreadable record costs only itself, not the queue.
    // Throws json::DecodeError when the document is not a JSON array at all.
    static DecodedList decodeList(const QByteArray& document);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(id, kind, title, message, path, createdAt, dedupeKey, payload); }
    friend bool operator==(const RecoveryJobRecord& a, const RecoveryJobRecord& b);
};

std::size_t qHash(const RecoveryJobRecord& record, std::size_t seed = 0);

}  // namespace nuvra
