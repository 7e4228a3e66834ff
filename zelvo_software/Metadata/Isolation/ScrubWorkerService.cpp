#include "Metadata/Isolation/ScrubWorkerService.h"

#include <QFileInfo>
#include <cstdlib>

#include "Core/SystemError.h"
#include "Metadata/MetadataSanitizer.h"
#include "Models/ArchiveError.h"

namespace nuvra {

void ScrubWorkerService::serve(int input, int output) const {
    // Ready, its libraries loaded: which protocol it speaks.
    if (!ScrubWorkerProtocol::sendFrame(output, ScrubWorkerProtocol::greeting())) return;
    while (const std::optional<QByteArray> message = ScrubWorkerProtocol::receiveFrame(input)) {
        ScrubRequest request;
        try {
            request = ScrubWorkerProtocol::decodeRequest(*message);
        } catch (const std::exception&) {
            return;
        }
        if (!ScrubWorkerProtocol::sendFrame(output, ScrubWorkerProtocol::encode(answer(request)))) return;
    }
}

ScrubAnswer ScrubWorkerService::answer(const ScrubRequest& request) const {
    if (!m_abortOnFileName.isEmpty() && QFileInfo(request.filePath).fileName() == m_abortOnFileName) std::abort();
    const MetadataSanitizer sanitizer;
    ScrubAnswer answer;
    try {
        switch (request.kind) {
            case ScrubRequestKind::auditEntry:
                answer.entry = sanitizer.auditEntry(request.filePath, request.entryPath, request.mode);
                break;
            case ScrubRequestKind::carriesMetadata:
                answer.flag = sanitizer.carriesMetadata(request.filePath, request.mode);
                break;
            case ScrubRequestKind::sanitize:
                answer.flag = sanitizer.sanitizeMetadata(request.filePath, request.outputPath, request.mode);
                break;
        }
    } catch (const ArchiveError& error) {
        answer = ScrubAnswer{ScrubOutcome::archiveError, false, std::nullopt, int(error.code()), {}, {}};
    } catch (const SystemError& error) {
        answer =
            ScrubAnswer{ScrubOutcome::systemError, false, std::nullopt, error.code(), error.domain(), error.text()};
    } catch (...) {
        answer = ScrubAnswer{ScrubOutcome::failed, false, std::nullopt, 0, {}, {}};
    }
    return answer;
}

}  // namespace nuvra
