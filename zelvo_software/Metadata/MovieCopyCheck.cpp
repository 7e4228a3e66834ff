#include "Metadata/MovieCopyCheck.h"

#include <sys/mman.h>

#include <cerrno>

#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "Metadata/MovieFormats.h"
#include "Metadata/MovieRemuxer.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// Thrown by the packet observer: the header was accepted and a packet went in, so the copy can be made.
struct CopyUnderWay {};

}  // namespace

bool movieCanBeCopied(const QString& path, const CancellationToken& token) {
    FileHandle source;
    try {
        source = FileHandle::forReading(path);
    } catch (const SystemError&) {
        return false;
    }
    // Nothing reaches the disk, and no file is opened by name beside the movie.
    FileHandle sink(::memfd_create("nuvra-movie-check", MFD_CLOEXEC));
    if (!sink.isOpen()) throw SystemError::fromErrno(errno, QStringLiteral("memfd_create"));
    const MovieRemuxer remuxer(token, [](quint64) { throw CopyUnderWay{}; });
    try {
        remuxer.remux(source.descriptor(), [&] { return sink.descriptor(); }, movieOutputFormat(path));
    } catch (const CopyUnderWay&) {
        return true;
    } catch (const ArchiveError&) {
        return false;
    }
    return true;  // a movie without packets, copied whole
}

}  // namespace nuvra
