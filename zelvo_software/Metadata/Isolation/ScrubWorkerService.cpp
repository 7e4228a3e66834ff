/*
 * Answers a parent's requests one file at a time: serve() gives the protocol's loop a callback
 * into answer(), which runs the matching detection, scrub or picture check in this process. An
 * exception thrown while a file is handled becomes an answer with its outcome, so the parent
 * learns of it as a reply. The service keeps nothing from one request to the next, and each gets a
 * sanitizer of its own.
 */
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
ChildAnswer pictureCheckAnswer(const QString& path) {
    ChildAnswer answer;
    pictures::MappedPicture whole;
    // The cause of a failed open is not told apart: it is thrown as EIO, which answer() sends as a
    // systemError.
    if (!whole.open(path)) throw SystemError::fromErrno(EIO, QStringLiteral("read"));
    const pictures::Bytes bytes = whole.bytes();
    const std::optional<pictures::PictureFormat> format = pictures::sniffPictureFormat(bytes);
    // An empty optional is unequal to both formats, so an unrecognised file also leaves here, with
    // the answer as constructed.
    if (format != pictures::PictureFormat::jpeg && format != pictures::PictureFormat::png) return answer;
    const auto size = *format == pictures::PictureFormat::jpeg ? pictures::jpegSize(bytes) : pictures::pngSize(bytes);
    // A size that cannot be read does not end the check: width and height stay as constructed, and
    // decoding is still tried.
    if (size) {
        answer.width = qint32(size->width);
        answer.height = qint32(size->height);
    }
    answer.flag = pictures::checkDecoding(bytes, *format) == pictures::DecodeCheck::decodes;
    return answer;
}

}  // namespace

void ScrubWorkerService::serve(int input, int output, const ChildFence& fence) const {
    ReadingChildProtocol::serve(input, output, m_program, fence,
                                [this](const ChildRequest& request) { return answer(request); });
}

ChildAnswer ScrubWorkerService::answer(const ChildRequest& request) const {
    const MetadataSanitizer sanitizer;
    ChildAnswer answer;
    try {
        switch (request.kind) {
            case ChildRequestKind::auditEntry:
                answer.entry = sanitizer.auditEntry(request.filePath, request.entryPath, request.mode);
                break;
            case ChildRequestKind::carriesMetadata: {
                const auto audit = sanitizer.auditForPacking(request.filePath, request.mode);
                answer.flag = audit.carriesMetadata;
                answer.contentDigest = audit.auditedDigest.value_or(QString());
                break;
            }
            case ChildRequestKind::sanitize:
                answer.flag = sanitizer.sanitizeMetadata(request.filePath, request.outputPath, request.mode);
                break;
            case ChildRequestKind::checkPicture:
                answer = pictureCheckAnswer(request.filePath);
                break;
            case ChildRequestKind::renderPage:
            case ChildRequestKind::decodePicture:
                // The gallery's child draws; this one never does.
                answer.outcome = ChildOutcome::failed;
                break;
        }
    } catch (const ArchiveError& error) {
        // The answer is replaced whole, so nothing filled in before the exception goes out with
        // the error.
        answer = ChildAnswer::ending(ChildOutcome::archiveError, int(error.code()));
    } catch (const SystemError& error) {
        answer = ChildAnswer::ending(ChildOutcome::systemError, error.code(), error.domain(), error.text());
    } catch (...) {
        answer = ChildAnswer::ending(ChildOutcome::failed);
    }
    return answer;
}

}  // namespace nuvra
