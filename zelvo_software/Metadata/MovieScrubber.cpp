#include "Metadata/MovieScrubber.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <optional>

#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "Metadata/IsoByteSource.h"
#include "Metadata/MovieMetadataScanner.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// The unfinished copy: created new (never through a link), mode 0600, removed unless it was placed.
class PartialCopy {
public:
    explicit PartialCopy(const QString& destinationPath) {
        const QFileInfo destination(destinationPath);
        m_path = destination.dir().filePath(QStringLiteral(".") + destination.fileName() + QStringLiteral(".part-") +
                                            QUuid::createUuid().toString(QUuid::Id128));
        m_native = QFile::encodeName(m_path);
        int fd;
        do {
            fd = ::open(m_native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) throw SystemError::fromErrno(errno, QStringLiteral("create"));
        m_file = FileHandle(fd);
    }
    ~PartialCopy() {
        if (!m_placed) ::unlink(m_native.constData());
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;

    int descriptor() const { return m_file.descriptor(); }

    void placeAt(const QString& destinationPath) {
        if (::rename(m_native.constData(), QFile::encodeName(destinationPath).constData()) != 0)
            throw SystemError::fromErrno(errno, QStringLiteral("rename"));
        m_placed = true;
    }

private:
    QString m_path;
    QByteArray m_native;
    FileHandle m_file;
    bool m_placed = false;
};

[[noreturn]] void unusable() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

}  // namespace

void MovieScrubber::scrub(const QString& sourcePath, const QString& destinationPath) const {
    FileHandle source;
    try {
        source = FileHandle::forReading(sourcePath);
    } catch (const SystemError&) {
        unusable();
    }
    std::optional<PartialCopy> copy;
    const MovieContent content = m_remuxer.remux(
        source.descriptor(),
        [&] {
            copy.emplace(destinationPath);
            return copy->descriptor();
        },
        movieOutputFormat(destinationPath));

    // The proof reads the very file that was written, through the same descriptor.
    MovieMetadataFindings findings;
    try {
        const DescriptorByteSource written(copy->descriptor());
        findings = MovieMetadataScanner(written).scan();
    } catch (const MovieStructureError&) {
        unusable();
    }
    if (findings.container || findings.common) unusable();
    // And every played track of the source is there, in order, in the codec it was written in, with its
    // language and dispositions; and so are the chapters.
    if (readMovieContent(copy->descriptor(), m_token) != content) unusable();
    copy->placeAt(destinationPath);
}

}  // namespace nuvra
