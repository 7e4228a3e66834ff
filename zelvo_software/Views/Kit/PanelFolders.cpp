/*
 * Keeps, under one settings key, the folder a file panel last chose from, and offers it as the
 * next panel's start. The two coroutines sit between a panel's task and its caller: they await the
 * choice, store its folder and hand the choice on.
 */
#include "Views/Kit/PanelFolders.h"

#include <QDir>
#include <QFileInfo>

#include "Core/SettingsStore.h"

namespace nuvra {

namespace {
const QString kLastPanelFolderKey = QStringLiteral("lastPanelFolder");
}  // namespace

QString panelStartFolder(const SettingsStore* store) {
    const QString remembered = store ? store->textValue(kLastPanelFolderKey).value_or(QString()) : QString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    return QDir::homePath();
}

void rememberPanelFolder(SettingsStore* store, const QStringList& chosen) {
    if (!store || chosen.isEmpty() || chosen.first().isEmpty()) return;
    // absolutePath() drops the last component, so the file /home/a/x.txt and the folder
    // /home/a/docs both keep /home/a.
    store->setValue(kLastPanelFolderKey, QFileInfo(chosen.first()).absolutePath());
}

QCoro::Task<QStringList> keepingFolder(QCoro::Task<QStringList> choosing, SettingsStore* store) {
    const QStringList chosen = co_await choosing;
    rememberPanelFolder(store, chosen);
    co_return chosen;
}

QCoro::Task<std::optional<QString>> keepingFolder(QCoro::Task<QString> choosing, SettingsStore* store) {
    const QString path = co_await choosing;
    if (path.isEmpty()) co_return std::nullopt;
    rememberPanelFolder(store, {path});
    co_return path;
}

}  // namespace nuvra
