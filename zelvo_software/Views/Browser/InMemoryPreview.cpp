/*
 * Chooses how a file is previewed by its name alone, without reading its content.
 */
#include "Views/Browser/InMemoryPreview.h"

#include <array>

#include "Models/ArchiveItem.h"

namespace nuvra {

namespace {

constexpr std::array kPictures{"jpg", "jpeg", "png", "gif", "webp", "heic"};
constexpr std::array kTexts{"txt", "md", "csv", "json", "xml", "swift", "py", "html", "js", "ts", "css"};

// The comparison is exact, so list entries must be lower case to match the lowered extension.
template <size_t N>
bool listed(const std::array<const char*, N>& list, const QString& extension) {
    for (const char* entry : list)
        if (extension == QLatin1StringView(entry)) return true;
    return false;
}

}  // namespace


InMemoryPreviewKind inMemoryPreviewKind(QStringView name) {
    // "Photo.JPG" is looked up as "jpg" and gives picture; an unlisted extension gives none.
    const QString extension = lowercasedPathExtension(name);
    if (listed(kPictures, extension)) return InMemoryPreviewKind::picture;
    if (extension == u"pdf") return InMemoryPreviewKind::pdf;
    if (listed(kTexts, extension)) return InMemoryPreviewKind::text;
    return InMemoryPreviewKind::none;
}

}  // namespace nuvra
