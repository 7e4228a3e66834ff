#include "App/LaunchHandOver.h"

#include "App/ApplicationShell.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/FileManagerHandOver.h"
#include "Platform/SingleInstanceChannel.h"
#include "Views/MainWindow.h"

namespace nuvra {

void routeLaunchHandOvers(SingleInstanceChannel& channel, ApplicationShell& shell) {
    // The window is asked back before anything handed over can open a sheet over it: a sheet mapped while its
    // window is minimised takes the manager's activation of the window (openbox) and leaves it minimised.
    QObject::connect(&channel, &SingleInstanceChannel::filesReceived, &shell, [&shell] { shell.showMainWindow(); });
    acceptFileManagerHandOver(channel, shell.engine());
    QObject::connect(&channel, &SingleInstanceChannel::filesReceived, &shell.engine(),
                     [&shell](const QStringList& paths, HandOver handOver) {
                         if (handOver == HandOver::open) shell.mainWindow().handOverLocations(paths);
                     });
}

}  // namespace nuvra
