#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

class SettingsStore;

// Where a file panel opens when its caller names no place of its own: the folder the person last chose
// from in such a panel (kept in the settings store) while it still exists, else the home folder; never the
// folder the program happened to be started from, where Qt's panels open by default.
QString panelStartFolder(const SettingsStore* store);

// Keeps the folder of the first chosen item (a file's folder, a chosen folder's parent) for the next panel.
// Nothing chosen, or no store: nothing kept.
void rememberPanelFolder(SettingsStore* store, const QStringList& chosen);

// What a panel chose, once it has, its folder kept as above.
QCoro::Task<QStringList> keepingFolder(QCoro::Task<QStringList> choosing, SettingsStore* store);
// The one path a panel chose, none when it was cancelled (an empty path), its folder kept as above.
QCoro::Task<std::optional<QString>> keepingFolder(QCoro::Task<QString> choosing, SettingsStore* store);

}  // namespace nuvra
