#include "Metadata/Isolation/ScrubWorkerService.h"

#include <cerrno>

#include "Core/SystemError.h"
#include "Metadata/MetadataSanitizer.h"
#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureDecodeCheck.h"
#include "Metadata/Pictures/PictureSignature.h"
#include "Metadata/Pictures/PictureSize.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// A carrier picture's check: its header's size, and whether the whole picture decodes within the bound.
ScrubAnswer pictureCheckAnswer(const QString& path) {
    ScrubAnswer answer;
    pictures::MappedPicture whole;
    if (!whole.open(path)) throw SystemError::fromErrno(EIO, QStringLiteral("read"));
    const pictures::Bytes bytes = whole.bytes();
    const std::optional<pictures::PictureFormat> format = pictures::sniffPictureFormat(bytes);
    if (format != pictures::PictureFormat::jpeg && format != pictures::PictureFormat::png) return answer;
    const auto size = *format == pictures::PictureFormat::jpeg ? pictures::jpegSize(bytes) : pictures::pngSize(bytes);
    if (size) {
        answer.width = qint32(size->width);
        answer.height = qint32(size->height);
    }
    answer.flag = pictures::checkDecoding(bytes, *format) == pictures::DecodeCheck::decodes;
    return answer;
}

}  // namespace

void ScrubWorkerService::serve(int input, int output, const ChildFence& fence) const {
    ScrubWorkerProtocol::serve(input, output, m_program, fence,
                               [this](const ScrubRequest& request) { return answer(request); });
}

ScrubAnswer ScrubWorkerService::answer(const ScrubRequest& request) const {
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
            case ScrubRequestKind::checkPicture:
                answer = pictureCheckAnswer(request.filePath);
                break;
            case ScrubRequestKind::renderPage:
            case ScrubRequestKind::decodePicture:
                // The gallery's child draws; this one never does.
                answer.outcome = ScrubOutcome::failed;
                break;
        }
    } catch (const ArchiveError& error) {
        answer = ScrubAnswer::ending(ScrubOutcome::archiveError, int(error.code()));
    } catch (const SystemError& error) {
        answer = ScrubAnswer::ending(ScrubOutcome::systemError, error.code(), error.domain(), error.text());
    } catch (...) {
        answer = ScrubAnswer::ending(ScrubOutcome::failed);
    }
    return answer;
}

}  // namespace nuvra
