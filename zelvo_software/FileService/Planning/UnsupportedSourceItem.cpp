/*
 * Examines a refused path without opening it, so that the thrown error can tell what kind of item
 * it is.
 */
#include "FileService/Planning/UnsupportedSourceItem.h"

#include <sys/stat.h>

#include <QFile>
#include <cerrno>

#include "Core/FailedItem.h"

namespace nuvra {

namespace {

UnsupportedSourceItem::Kind kindOf(const QString& path) {
    using Kind = UnsupportedSourceItem::Kind;
    const QByteArray name = QFile::encodeName(path);
    struct stat own {};
    // lstat describes a link itself, not its target; a path that cannot be examined counts as
    // other.
    if (::lstat(name.constData(), &own) != 0) return Kind::other;
    if (S_ISFIFO(own.st_mode)) return Kind::pipe;
    if (S_ISSOCK(own.st_mode)) return Kind::socket;
    if (S_ISCHR(own.st_mode) || S_ISBLK(own.st_mode)) return Kind::device;
    if (!S_ISLNK(own.st_mode)) return Kind::other;
    struct stat target {};
    if (::stat(name.constData(), &target) == 0) return Kind::link;
    // errno is still that of the failed stat: ELOOP means a loop, while ENOENT, for instance,
    // gives danglingLink.
    return errno == ELOOP ? Kind::linkLoop : Kind::danglingLink;
}

}  // namespace

void UnsupportedSourceItem::refuse(const QString& path) { throwAboutItem(UnsupportedSourceItem(kindOf(path)), path); }

}  // namespace nuvra
