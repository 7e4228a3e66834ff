// Fuzzes the stored lists read back at start (the operation history, the recent vaults and the recovery
// queue's jobs) as the engine reads them from the settings store: any bytes end in a list or in a
// decoding error, never in a crash; whatever decodes encodes and decodes back to an equal list.

#include <cstdlib>

#include "Core/JsonCodec.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/RecentVault.h"
#include "Models/RecoveryJobRecord.h"

using namespace nuvra;

namespace {

template <typename T>
void roundTrip(const QByteArray& bytes) {
    try {
        const auto list = json::decode<std::vector<T>>(json::parse(bytes));
        if (json::decode<std::vector<T>>(json::parse(json::serialize(json::encode(list)))) != list) std::abort();
    } catch (const json::DecodeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    roundTrip<OperationHistoryEntry>(bytes);
    roundTrip<RecentVault>(bytes);
    try {
        const auto jobs = RecoveryJobRecord::decodeList(bytes);
        if (RecoveryJobRecord::decodeList(RecoveryJobRecord::encodeList(jobs.records)).records != jobs.records)
            std::abort();
    } catch (const json::DecodeError&) {
    }
    return 0;
}
