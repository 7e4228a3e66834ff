/*
 * Sorts paths into types by looking up their lower-cased extension in fixed sets. typeOf() gets
 * the extension from extension() and tries one set after another, and the sidecar owner test joins
 * two of the same sets. Each set is a function-local static, built once on first use, even with
 * several threads, and then handed out by reference.
 */
#include "FileService/Planning/MetadataFileTypes.h"

#include "FileService/Files/ItemNames.h"

namespace nuvra {

const QSet<QString>& MetadataFileTypes::pictureExtensions() {
    static const QSet<QString> set{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("heic"), QStringLiteral("tiff")};
    return set;
}

const QSet<QString>& MetadataFileTypes::pdfExtensions() {
    static const QSet<QString> set{QStringLiteral("pdf")};
    return set;
}

const QSet<QString>& MetadataFileTypes::officeExtensions() {
    static const QSet<QString> set{QStringLiteral("docx"), QStringLiteral("xlsx"), QStringLiteral("pptx")};
    return set;
}

const QSet<QString>& MetadataFileTypes::movieExtensions() {
    static const QSet<QString> set{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v")};
    return set;
}

const QSet<QString>& MetadataFileTypes::sidecarExtensions() {
    static const QSet<QString> set{QStringLiteral("xmp"), QStringLiteral("aae"), QStringLiteral("thm")};
    return set;
}

// The sets compare case-sensitively and hold lower case only, so "a/Photo.JPG" has to become "jpg"
// to be found.
QString MetadataFileTypes::extension(const QString& path) { return ItemNames::extension(path).toLower(); }

MetadataFileType MetadataFileTypes::typeOf(const QString& path) {
    const QString ext = extension(path);
    if (ext.isEmpty()) return MetadataFileType::none;
    // No extension is in two sets, so the order of these tests does not matter; one added to two
    // sets would get the type tested first.
    if (sidecarExtensions().contains(ext)) return MetadataFileType::sidecar;
    if (pictureExtensions().contains(ext)) return MetadataFileType::picture;
    if (pdfExtensions().contains(ext)) return MetadataFileType::pdf;
    if (officeExtensions().contains(ext)) return MetadataFileType::office;
    if (movieExtensions().contains(ext)) return MetadataFileType::movie;
    return MetadataFileType::none;
}

// Does not lower the case itself: "JPG" gives false, "jpg" true.
bool MetadataFileTypes::isSidecarOwnerExtension(const QString& lowerCasedExtension) {
    return pictureExtensions().contains(lowerCasedExtension) || movieExtensions().contains(lowerCasedExtension);
}

}  // namespace nuvra
