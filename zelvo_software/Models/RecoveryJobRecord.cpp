/*
 * Codes single recovery job records and the whole stored queue as JSON. A record delegates its
 * payload to RecoveryJobPayload, and a list decodes through the same fromJson, which throws on a
 * bad record; decodeList turns that into a count.
 */
#include "Models/RecoveryJobRecord.h"

#include "Models/RecordFields.h"

namespace nuvra {

json::Json RecoveryJobRecord::toJson() const {
    return json::ObjectWriter()
        .field("id", id)
        .field("kind", kind)
        .field("title", title)
        .field("message", message)
        .optional("path", path)
        .field("createdAt", createdAt)
        .field("dedupeKey", dedupeKey)
        .field("payload", payload);
}

RecoveryJobRecord RecoveryJobRecord::fromJson(const json::Json& j) {
    const json::ObjectReader r(j, "RecoveryJobRecord");
    // Filled by position in declaration order; id, title, message and dedupeKey share a type, so a
    // mix-up among them would compile.
    return {r.required<QString>("id"),        r.required<RecoveryJobKind>("kind"),
            r.required<QString>("title"),     r.required<QString>("message"),
            r.optional<QString>("path"),      r.required<Date>("createdAt"),
            r.required<QString>("dedupeKey"), r.required<RecoveryJobPayload>("payload")};
}

QByteArray RecoveryJobRecord::encodeList(const std::vector<RecoveryJobRecord>& records) {
    return json::encodeDocument(records);
}

RecoveryJobRecord::DecodedList RecoveryJobRecord::decodeList(const QByteArray& document) {
    const json::Json array = json::parse(document);
    if (!array.is_array()) json::typeMismatch("array", array);
    DecodedList list;
    list.records.reserve(array.size());
    for (const auto& element : array) {
        // The try sits inside the loop so that the rest still loads: of three elements with a bad
        // second one, the first and third are kept in order and droppedCount is 1. Only
        // DecodeError is absorbed; any other exception ends the decoding.
        try {
            list.records.push_back(fromJson(element));
        } catch (const json::DecodeError&) {
            ++list.droppedCount;
        }
    }
    return list;
}

bool operator==(const RecoveryJobRecord& a, const RecoveryJobRecord& b) {
    return record::sameFields(a.fields(), b.fields());
}

std::size_t qHash(const RecoveryJobRecord& r, std::size_t seed) { return record::hashFields(r.fields(), seed); }

}  // namespace nuvra
