#pragma once

#include <QString>

namespace nuvra {

// The application's own folders (settings, stored lists, caches) hold what only their user may read.

// Creates the missing folders of `path`, each owner-only (0700); false when one cannot be made or a
// non-folder stands in the way. Existing parents are left as they are.
bool makeOwnerOnlyPath(const QString& path);

// makeOwnerOnlyPath, then closes `path` itself to everyone else should an earlier version or another
// program have made it open. The folder is the application's own, never a link.
bool ensureOwnerOnlyFolder(const QString& path);

// Makes `path` an owner-only (0600) regular file, creating it empty when missing, so that a library
// that rewrites it in place of us (Qt keeps its file dialogs' last folder in such a file) keeps that
// mode: a rewrite through QSaveFile takes the existing file's permissions. A link is left alone.
void restrictFileToOwner(const QString& path);

}  // namespace nuvra
