/*
 * Has a pool child decode a picture and maps its reply to one of three results, using the reported
 * dimensions only when decoding did not succeed.
 */
#include "Metadata/Isolation/IsolatedPictureCheck.h"

#include <QFileInfo>

#include "Core/CancellationToken.h"
#include "Metadata/Isolation/ReadingChildPool.h"
#include "Metadata/Pictures/PictureLimits.h"

namespace nuvra {

pictures::DecodeCheck checkPictureDecodingIsolated(const QString& path) {
    throwIfCancelled();
    ChildRequest request;
    request.kind = ChildRequestKind::checkPicture;
    request.filePath = path;
    const ReadingChildProcess::Exchange exchange =
        ReadingChildPool::shared()->exchange(request, QFileInfo(path).size());
    if (exchange.ending != ReadingChildProcess::Ending::answered || exchange.answer.outcome != ChildOutcome::answered)
        return pictures::DecodeCheck::broken;
    if (exchange.answer.flag) return pictures::DecodeCheck::decodes;
    // Negative dimensions count as 0, and widening before multiplying keeps 50000 by 50000 at
    // 2500000000, which a 32-bit int cannot hold.
    const quint64 pixels = quint64(qMax(0, exchange.answer.width)) * quint64(qMax(0, exchange.answer.height));
    return pixels > pictures::kMaxDecodedPixels ? pictures::DecodeCheck::tooLarge : pictures::DecodeCheck::broken;
}

}  // namespace nuvra
