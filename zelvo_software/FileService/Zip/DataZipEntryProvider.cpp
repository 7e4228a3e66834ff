/*
 * Streams bytes held in memory to a callback, in order, as views into the stored array, checking
 * for cancellation before each piece.
 */
#include "FileService/Zip/DataZipEntryProvider.h"

#include <algorithm>

#include "Core/CancellationToken.h"

namespace nuvra {

void DataZipEntryProvider::stream(qsizetype chunkSize, const ZipChunkBody& body) const {
    // A chunk size of 0 would otherwise never advance the loop.
    const qsizetype step = std::max<qsizetype>(chunkSize, 1);
    for (qsizetype start = 0; start < m_data.size(); start += step) {
        throwIfCancelled();
        body(QByteArrayView(m_data.constData() + start, std::min(step, m_data.size() - start)));
    }
}

}  // namespace nuvra
