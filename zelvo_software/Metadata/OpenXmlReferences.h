#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace nuvra {

// Edits the two package-level documents that name parts, so that a package without some parts still opens
// without a repair: "[Content_Types].xml" loses the Override elements for those parts and "_rels/.rels" the
// Relationship elements whose internal target is one of them. Everything else of both documents stays byte
// for byte (whitespace, prefixes, declaration, byte order mark, UTF-8 or UTF-16).
struct OpenXmlReferences {
    // The key of a part name as the removal set holds it: no leading "/", percent escapes resolved, letter
    // case folded as ZIP lookups fold it.
    static QString partKey(const QString& partName);

    // The internal relationships of "_rels/.rels": each one's type and its target's part name, resolved
    // against the package root. Throws ArchiveError::metadataSanitizationFailed when the document is not
    // well-formed XML.
    struct Relationship {
        QString type;
        QString target;
    };
    static QList<Relationship> packageRelationships(const QByteArray& rootRelationships);

    // Throw ArchiveError::metadataSanitizationFailed when the document is not well-formed XML.
    static QByteArray withoutOverrides(const QByteArray& contentTypes, const QSet<QString>& removedPartKeys);
    static QByteArray withoutRelationships(const QByteArray& rootRelationships, const QSet<QString>& removedPartKeys);
};

}  // namespace nuvra
