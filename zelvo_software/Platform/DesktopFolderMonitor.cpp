#include "Platform/DesktopFolderMonitor.h"

namespace nuvra {

DesktopFolderMonitor::DesktopFolderMonitor(QObject* parent) : QObject(parent) {
    m_coalescing.setSingleShot(true);
    m_coalescing.setInterval(coalescingMs);
    connect(&m_coalescing, &QTimer::timeout, this, &DesktopFolderMonitor::changed);
    // Each change restarts the wait, so only the quiet after the last one reports.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_coalescing.start(); });
}

bool DesktopFolderMonitor::start(const QString& folder) {
    stop();
    if (!m_watcher.addPath(folder)) return false;
    m_folder = folder;
    return true;
}

void DesktopFolderMonitor::stop() {
    m_coalescing.stop();
    if (!m_folder.isEmpty()) m_watcher.removePath(m_folder);
    m_folder.clear();
}

}  // namespace nuvra
