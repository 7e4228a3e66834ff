#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace nuvra {

// Watches one folder for entries coming and going and reports a burst of changes once, 0.2 s after the
// last of them, so that the listing is read once per burst.
class DesktopFolderMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int coalescingMs = 200;

    explicit DesktopFolderMonitor(QObject* parent = nullptr);

    // Watches `folder` in place of any earlier one; false when it cannot be watched (nothing then runs).
    bool start(const QString& folder);
    // Ends the watch and drops a pending report.
    void stop();

    bool isWatching() const { return !m_folder.isEmpty(); }
    const QString& folder() const noexcept { return m_folder; }

signals:
    void changed();

private:
    QFileSystemWatcher m_watcher;
    QTimer m_coalescing;
    QString m_folder;
};

}  // namespace nuvra
