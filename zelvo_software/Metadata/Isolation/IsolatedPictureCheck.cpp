#include "Metadata/Isolation/IsolatedPictureCheck.h"

#include <QFileInfo>

#include "Core/CancellationToken.h"
#include "Metadata/Isolation/ScrubWorkerPool.h"
#include "Metadata/Pictures/PictureLimits.h"

namespace nuvra {

pictures::DecodeCheck checkPictureDecodingIsolated(const QString& path) {
    throwIfCancelled();
    ScrubRequest request;
    request.kind = ScrubRequestKind::checkPicture;
    request.filePath = path;
    const ScrubWorkerProcess::Exchange exchange =
        ScrubWorkerPool::shared()->exchange(request, QFileInfo(path).size());
    if (exchange.ending != ScrubWorkerProcess::Ending::answered ||
        exchange.answer.outcome != ScrubOutcome::answered)
        return pictures::DecodeCheck::broken;
    if (exchange.answer.flag) return pictures::DecodeCheck::decodes;
    const quint64 pixels = quint64(qMax(0, exchange.answer.width)) * quint64(qMax(0, exchange.answer.height));
    return pixels > pictures::kMaxDecodedPixels ? pictures::DecodeCheck::tooLarge : pictures::DecodeCheck::broken;
}

}  // namespace nuvra
