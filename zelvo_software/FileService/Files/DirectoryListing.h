#pragma once

#include <QStringList>
#include <vector>

namespace nuvra {

// The folder listings that planning, the folder ZIP and the folder merge share.
struct DirectoryListing {
    // Names of the folder's direct children in the order the file system lists them, hidden items
    // (a leading ".") left out. Throws SystemError when the folder cannot be listed, and
    // ArchiveError::unsupportedArchiveContent, about (throwAboutItem) the first child whose name is not valid UTF-8
    // (such a name would not lead back to its item).
    static QStringList visibleChildren(const QString& folder) { return children(folder, false); }
    // The same with hidden items when `includeHidden` is set.
    static QStringList children(const QString& folder, bool includeHidden);

    // Ascending by the user's locale, ignoring letter case; names that compare equal keep their order.
    static void sortLocalizedCaseInsensitive(QStringList& names);
    // The positions of `names` in that order, for sorting records by one of their texts.
    static std::vector<qsizetype> localizedCaseInsensitiveOrder(const QStringList& names);
};

}  // namespace nuvra
