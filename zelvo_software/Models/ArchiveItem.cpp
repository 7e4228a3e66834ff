/*
 * Chooses an icon for an item, decides whether it can be previewed, and compares and hashes items.
 * Both choices rest on the lower-cased extension of the name, matched against the constant lists
 * below; the content is not looked at. Some lists serve both purposes, so adding an extension to
 * one can change the icon and the preview decision together.
 */
#include "Models/ArchiveItem.h"

#include <QStringList>
#include <array>
#include <span>

#include "Core/TextUtilities.h"
#include "Models/ModelHasher.h"

namespace nuvra {

namespace {

// The span does not own its list; it points at the static arrays below.
struct IconRule {
    std::span<const char* const> extensions;
    const char* symbol;
};

// Entries in these lists must be lower case, since they are matched against a lower-cased
// extension.
constexpr const char* kPictures[] = {"jpg", "jpeg", "png", "gif", "webp", "heic"};
constexpr const char* kPdf[] = {"pdf"};
constexpr const char* kTextExtensions[] = {"txt", "md", "csv", "json", "xml"};
constexpr const char* kMovies[] = {"mp4", "mov", "avi", "mkv"};
constexpr const char* kSounds[] = {"mp3", "wav", "aac", "flac"};
constexpr const char* kArchives[] = {"zip", "nv", "rar", "7z"};
// Has its own icon, yet counts as previewable in fileKind() just like plain text.
constexpr const char* kCode[] = {"swift", "py", "html", "js", "ts", "css"};
constexpr const char* kSheets[] = {"xls", "xlsx"};
constexpr const char* kWordDocuments[] = {"doc", "docx"};
constexpr const char* kSlides[] = {"ppt", "pptx"};

// First match wins; folders are handled before the table.
constexpr IconRule kIconRules[] = {
    {kPictures, "photo"},
    {kPdf, "doc.richtext"},
    {kTextExtensions, "doc.text"},
    {kMovies, "film"},
    {kSounds, "music.note"},
    {kArchives, "archivebox"},
    {kCode, "chevron.left.forwardslash.chevron.right"},
    {kSheets, "tablecells"},
    {kWordDocuments, "doc.richtext"},
    {kSlides, "rectangle.on.rectangle.angled"},
};

// Compares exactly, case included. An empty extension matches nothing, because no list holds an
// empty string.
bool contains(std::span<const char* const> list, QStringView extension) {
    for (const char* entry : list)
        if (extension == QLatin1StringView(entry)) return true;
    return false;
}

}  // namespace

QString lowercasedPathExtension(QStringView name) {
    // The last dot decides: "Report.PDF" gives "pdf", "a.tar.gz" gives "gz" and ".profile" gives
    // "profile". A name that ends in a dot gives an empty text, as does one without a dot.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) return {};
    return fullLowercase(name.mid(dot + 1));
}

QString ArchiveItem::iconName() const {
    // Tested first so that a folder named "photos.zip" keeps the folder icon.
    if (isDirectory) return QStringLiteral("folder.fill");
    const QString extension = lowercasedPathExtension(name);
    for (const IconRule& rule : kIconRules)
        if (contains(rule.extensions, extension)) return QString::fromLatin1(rule.symbol);
    // Reached by names without an extension and by extensions in no list.
    return QStringLiteral("doc");
}

bool ArchiveItem::fileKind() const {
    // Judged by the name alone; isDirectory is not consulted.
    const QString extension = lowercasedPathExtension(name);
    return contains(kPictures, extension) || contains(kPdf, extension) || contains(kTextExtensions, extension) ||
           contains(kCode, extension);
}

bool operator==(const ArchiveItem& a, const ArchiveItem& b) {
    // Equal when both parents are absent, or both are present with equivalent text. An absent
    // parent differs from an empty one. The dereference is reached only when both hold a value.
    const bool parentsEqual = a.parentPath.has_value() == b.parentPath.has_value() &&
                              (!a.parentPath || canonicallyEqual(*a.parentPath, *b.parentPath));
    return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.path, b.path) && canonicallyEqual(a.name, b.name) &&
           parentsEqual && a.isDirectory == b.isDirectory && a.size == b.size && a.createdAt == b.createdAt &&
           a.modifiedAt == b.modifiedAt && canonicallyEqual(a.hash, b.hash);
}

// Hashes the nine fields that operator== compares. A field that equality ignores must not be added
// here, or equal items could get different hashes.
size_t qHash(const ArchiveItem& item, size_t seed) {
    return ModelHasher(seed)
        .text(item.id)
        .text(item.path)
        .text(item.name)
        .optional(item.parentPath, &ModelHasher::text)
        .boolean(item.isDirectory)
        .integer(item.size)
        .date(item.createdAt)
        .date(item.modifiedAt)
        .text(item.hash)
        .result();
}

}  // namespace nuvra
