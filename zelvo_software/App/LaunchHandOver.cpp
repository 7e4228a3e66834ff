#include "App/LaunchHandOver.h"

#include "App/ApplicationShell.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/FileManagerHandOver.h"
#include "Platform/SingleInstanceChannel.h"
#include "Views/MainWindow.h"

namespace nuvra {

void routeLaunchHandOvers(SingleInstanceChannel& channel, ApplicationShell& shell) {
    acceptFileManagerHandOver(channel, shell.engine());
    QObject::connect(&channel, &SingleInstanceChannel::filesReceived, &shell.engine(),
                     [&shell](const QStringList& paths, HandOver handOver) {
                         if (handOver == HandOver::open) shell.mainWindow().handOverLocations(paths);
                     });
    QObject::connect(&channel, &SingleInstanceChannel::filesReceived, &shell, [&shell] { shell.showMainWindow(); });
}

}  // namespace nuvra
