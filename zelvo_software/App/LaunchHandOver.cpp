#include "App/LaunchHandOver.h"

#include "App/ApplicationShell.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/FileManagerHandOver.h"
#include "Platform/SingleInstanceChannel.h"
#include "Views/Main/IncomingLocationRouting.h"
#include "Views/MainWindow.h"

namespace nuvra {

void routeLaunchHandOvers(SingleInstanceChannel& channel, ApplicationShell& shell) {
    acceptFileManagerHandOver(channel, shell.engine());
    QObject::connect(&channel, &SingleInstanceChannel::filesReceived, &shell.engine(),
                     [&shell](const QStringList& paths, HandOver handOver) {
                         if (handOver != HandOver::open) return;
                         QStringList vaults;
                         QStringList others;
                         for (const QString& path : paths) (mayHoldVault(path) ? vaults : others).append(path);
                         if (!others.isEmpty()) shell.engine().creation().stageHandedOverItems(others);
                         shell.mainWindow().openLocations(vaults);
                     });
    QObject::connect(&channel, &SingleInstanceChannel::filesReceived, &shell, [&shell] { shell.showMainWindow(); });
}

}  // namespace nuvra
