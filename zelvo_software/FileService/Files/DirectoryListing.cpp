#include "FileService/Files/DirectoryListing.h"

#include <dirent.h>

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "Core/FailedItem.h"
#include "Core/SystemError.h"
#include "FileService/Zip/FileNameEncoding.h"
#include "Models/ArchiveError.h"

namespace nuvra {

QStringList DirectoryListing::children(const QString& folder, bool includeHidden) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()), ::closedir);
    // An unreadable folder is named, so the person knows which one to look at.
    if (!dir) throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("opendir")), folder);
    QStringList names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) throwAboutItem(SystemError::fromErrno(errno, QStringLiteral("readdir")), folder);
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (!includeHidden || name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        const QByteArray raw(name);
        std::optional<QString> decoded = FileNameEncoding::decoded(raw);
        if (!decoded) {
            throwAboutItem(ArchiveError(ArchiveError::unsupportedArchiveContent),
                           folder + u'/' + FileNameEncoding::escaped(raw));
        }
        names.append(std::move(*decoded));
    }
    return names;
}

std::vector<qsizetype> DirectoryListing::localizedCaseInsensitiveOrder(const QStringList& names) {
    std::vector<qsizetype> order(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) order[size_t(i)] = i;
    if (names.size() < 2) return order;
    // The C locale has no collation of its own (Qt would compare code points, letter case included),
    // so the neutral English ordering stands in for it.
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One sort key per name keeps a folder of thousands of files from calling the collator n log n times.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : names) keys.push_back(collator.sortKey(name));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    return order;
}

void DirectoryListing::sortLocalizedCaseInsensitive(QStringList& names) {
    if (names.size() < 2) return;
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : localizedCaseInsensitiveOrder(names)) sorted.append(names[i]);
    names = std::move(sorted);
}

}  // namespace nuvra
