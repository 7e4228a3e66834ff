#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// What the engine asks of the desktop around a file: show it in the file manager, open it with the
// application the user chose for its type, put its path on the clipboard. None of it goes through a shell.
class WorkspaceServices {
public:
    virtual ~WorkspaceServices() = default;

    // Shows the items in the file manager, selected; returns at once.
    virtual void revealInFileManager(const QStringList& paths) = 0;
    // False when no application took it.
    virtual bool openWithDefaultApplication(const QString& path) = 0;
    virtual void copyPathToClipboard(const QString& path) = 0;
};

}  // namespace nuvra
