#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// Rebuilds an office package without some of its parts: every entry of the source's central directory, in
// its order, is streamed (inflated, checked, deflated again at the normal level) into a new ZIP, except the
// removed parts; "[Content_Types].xml" and "_rels/.rels" lose their references to those parts, and the parts
// that hold a person's data where the document still refers to them are made neutral. Hidden names
// such as "_rels/.rels" are entries like any other. Nothing is unpacked on disk.
struct OfficePackageRewriter {
    // Writes the rebuilt package at `destinationPath` (created new, mode 0600). On failure nothing is left
    // there and the error is passed on: the ZIP reader's and writer's own errors and SystemError unchanged,
    // ArchiveError::metadataSanitizationFailed for a reference document that is not well-formed or too large.
    // The parts of `edits.neutralised` are kept with their neutral content (OpenXmlPersonalParts).
    struct Edits {
        QStringList removed;
        QStringList neutralised;
    };
    static void rewrite(const QString& sourcePath, const Edits& edits, const QString& destinationPath);

    // Reads what rewrite() reads, each kept entry inflated and checked, each reference document edited, and
    // writes nothing; throws as rewrite() would of the source.
    static void check(const QString& sourcePath, const Edits& edits);
};

}  // namespace nuvra
