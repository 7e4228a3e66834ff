#pragma once

#include <QSet>
#include <QString>

namespace nuvra {

// The file types that metadata protection knows, decided by the lower-cased extension of the last path
// component alone. The planner's sidecar rule, the audit and every detector and scrubber ask here, so
// they all agree on the sets.
enum class MetadataFileType { none, sidecar, picture, pdf, office, movie };

struct MetadataFileTypes {
    static const QSet<QString>& pictureExtensions();  // jpg, jpeg, png, heic, tiff
    static const QSet<QString>& pdfExtensions();      // pdf
    static const QSet<QString>& officeExtensions();   // docx, xlsx, pptx
    static const QSet<QString>& movieExtensions();    // mov, mp4, m4v
    static const QSet<QString>& sidecarExtensions();  // xmp, aae, thm

    // The lower-cased extension of a path's last component; empty when it has none.
    static QString extension(const QString& path);
    // The type of a path; none for any other extension (jpe, tif, heif, doc, ...) and for no extension.
    static MetadataFileType typeOf(const QString& path);
    static bool is(const QString& path, MetadataFileType type) { return typeOf(path) == type; }
    // A picture or a movie: what a sidecar can belong to.
    static bool isSidecarOwnerExtension(const QString& lowerCasedExtension);
};

}  // namespace nuvra
