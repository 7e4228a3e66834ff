#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <climits>
#include <limits>

#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

bool itemExists(const QString& path) {
    // lstat: a link whose target is missing still occupies the name, and a rename onto it would replace it.
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0) return true;
    // A name over the file system's limit cannot be taken either; the request checks refuse it.
    return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
}

// `stem` shortened, by whole characters, until it and `tail` fit one name of the file system (bytes of the
// file-name encoding): the numbered sibling of a name at the limit would otherwise be too long to make.
QString fittedStem(QString stem, const QString& tail) {
    const qsizetype room = NAME_MAX - QFile::encodeName(tail).size();
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > room) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);  // never half a character
    }
    return stem;
}

qint64 saturatingSum(std::initializer_list<qint64> values) noexcept {
    qint64 sum = 0;
    for (qint64 value : values) {
        if (__builtin_add_overflow(sum, value, &sum)) return std::numeric_limits<qint64>::max();
    }
    return sum;
}

// ceil(factor / 5 * value) as (factor * value + 4) / 5, saturating.
qint64 scaledFifths(qint64 value, qint64 factor) noexcept {
    qint64 product = 0;
    if (__builtin_mul_overflow(value, factor, &product) || __builtin_add_overflow(product, qint64(4), &product))
        return std::numeric_limits<qint64>::max();
    return product / 5;
}

}  // namespace

qint64 ArchiveBackgroundWorker::requiredFreeSpace(qint64 mainBytes, qint64 hiddenBytes, qint64 extra) noexcept {
    constexpr qint64 kMargin = 536'870'912;  // 512 MiB
    const qint64 mainPart = scaledFifths(std::max<qint64>(mainBytes, 1), 6);
    const qint64 hiddenPart = hiddenBytes > 0 ? scaledFifths(hiddenBytes, 12) : 0;
    const qint64 extraPart = extra > 0 ? extra : 0;
    for (qint64 part : {mainPart, hiddenPart}) {
        if (part == std::numeric_limits<qint64>::max()) return part;
    }
    return saturatingSum({mainPart, hiddenPart, extraPart, kMargin});
}

QString ArchiveBackgroundWorker::uniqueSiblingURL(const QString& path) {
    if (!itemExists(path)) return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.b.nv" keeps "a.b" as its base; a leading dot alone (".nv") is no extension.
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot) : QString();
    const QString folder = info.path();
    auto sibling = [&](const QString& fileName) {
        return folder == QLatin1String("/") ? folder + fileName : folder + QLatin1Char('/') + fileName;
    };
    for (int n = 2; n <= 10'000; ++n) {
        const QString tail = QLatin1Char(' ') + QString::number(n) + extension;
        const QString candidate = sibling(fittedStem(base, tail) + tail);
        if (!itemExists(candidate)) return candidate;
    }
    const QString prefix = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-');
    return sibling(prefix + fittedStem(name, prefix));
}

}  // namespace nuvra
