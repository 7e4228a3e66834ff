// Fuzzes the readers of stored records (the recovery queue's list, the recent vaults, the text index,
// the secret envelope) and of location bookmarks. Whatever decodes must encode and decode back to an
// equal value.

#include <cstdlib>

#include "Models/ArchiveTextIndexSnapshot.h"
#include "Models/RecentVault.h"
#include "Models/RecoveryJobRecord.h"
#include "Models/RecoverySecretEnvelope.h"
#include "Platform/SecurityScopedBookmark.h"

using namespace nuvra;

namespace {

template <typename T>
void roundTrip(const json::Json& j) {
    try {
        const T value = json::decode<T>(j);
        if (!(json::decodeDocument<T>(json::encodeDocument(value)) == value)) std::abort();
    } catch (const json::DecodeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)SecurityScopedBookmark::resolve(bytes);

    try {
        const auto list = RecoveryJobRecord::decodeList(bytes);
        if (RecoveryJobRecord::decodeList(RecoveryJobRecord::encodeList(list.records)).records != list.records)
            std::abort();
    } catch (const json::DecodeError&) {
    }

    json::Json j;
    try {
        j = json::parse(bytes);
    } catch (const json::DecodeError&) {
        return 0;
    }
    roundTrip<std::vector<RecentVault>>(j);
    roundTrip<ArchiveTextIndexSnapshot>(j);
    roundTrip<RecoverySecretEnvelope>(j);
    return 0;
}
