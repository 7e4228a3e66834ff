/*
 * Makes names that do not clash within a folder, and recognises metadata sidecars by comparing
 * stems with the files beside them. Both rest on the same split into stem and extension. The
 * caller holds the state: a set of used keys for each folder being filled, and a cache that spares
 * repeated folder listings.
 */
#include "FileService/Files/ItemNames.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "FileService/Files/DirectoryListing.h"
#include "FileService/Planning/MetadataFileTypes.h"

namespace nuvra {

QString ItemNames::key(const QString& name) { return name.normalized(QString::NormalizationForm_C).toLower(); }

QString ItemNames::lastComponent(const QString& path) { return QFileInfo(QDir::cleanPath(path)).fileName(); }

ItemNames::Parts ItemNames::split(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers a name without a full stop (-1), one whose only full stop comes first, and one that
    // ends in a full stop.
    if (dot <= 0 || dot == name.size() - 1) return {name, {}};
    const QString extension = name.mid(dot + 1);
    // White space marks ordinary text after a full stop: "Report v1. final" stays whole, so a
    // number is added at its end and not in the middle.
    for (const QChar c : extension) {
        if (c.isSpace()) return {name, {}};
    }
    return {name.left(dot), extension};
}

QString ItemNames::extension(const QString& path) { return split(lastComponent(path)).extension; }

QString ItemNames::unique(const QString& name, QSet<QString>& usedNames) {
    QString base = name;
    // A backslash is an ordinary character on Linux but a separator to every archive reader.
    base.replace(u'/', u'_').replace(u':', u'_').replace(u'\\', u'_');
    // Trimmed after the replacements and before the emptiness test, so a name of spaces alone gets
    // the substitute name.
    base = base.trimmed();
    if (base.isEmpty()) base = QStringLiteral("Öğe");

    // Keys ignore letter case, so "A.txt" is taken once "a.txt" is in use, though the returned
    // name keeps its own case.
    if (!usedNames.contains(key(base))) {
        usedNames.insert(key(base));
        return base;
    }
    const Parts parts = split(base);
    for (qint64 n = 2; n <= maximumNumberedVariant; ++n) {
        QString candidate = parts.stem + QStringLiteral(" (%1)").arg(n);
        if (!parts.extension.isEmpty()) candidate += u'.' + parts.extension;
        const QString candidateKey = key(candidate);
        if (!usedNames.contains(candidateKey)) {
            usedNames.insert(candidateKey);
            return candidate;
        }
    }
    // Reached once the variants 2 to 10000 are all taken; a random prefix then sets the name
    // apart.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'_' + base;
}

bool ItemNames::isMetadataSidecar(const QString& filePath, SidecarLookupCache& cache) {
    const QString fileKey = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    // Decisions are kept under the absolute, cleaned path, so the answer for a file stays the same
    // for the life of the cache, even if its folder changes.
    if (const auto found = cache.decisions.constFind(fileKey); found != cache.decisions.constEnd()) return *found;

    const QString fileName = lastComponent(fileKey);
    const Parts parts = split(fileName);
    if (!MetadataFileTypes::sidecarExtensions().contains(parts.extension.toLower())) {
        cache.decisions.insert(fileKey, false);
        return false;
    }
    const QString folder = QFileInfo(fileKey).path();
    // One listing per folder serves all the sidecar candidates in it.
    auto names = cache.mediaBaseNames.constFind(folder);
    if (names == cache.mediaBaseNames.constEnd()) {
        QSet<QString> baseNames;
        try {
            for (const QString& child : DirectoryListing::visibleChildren(folder)) {
                if (child == fileName) continue;
                const Parts childParts = split(child);
                if (MetadataFileTypes::isSidecarOwnerExtension(childParts.extension.toLower()))
                    baseNames.insert(childParts.stem);
            }
        } catch (const std::exception&) {
            // An unreadable folder is remembered as having no media, so it is not listed again for
            // the next candidate.
            cache.mediaBaseNames.insert(folder, {});
            cache.decisions.insert(fileKey, false);
            return false;
        }
        names = cache.mediaBaseNames.insert(folder, baseNames);
    }
    const bool isSidecar = names->contains(parts.stem);
    cache.decisions.insert(fileKey, isSidecar);
    return isSidecar;
}

}  // namespace nuvra
