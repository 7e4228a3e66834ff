/*
 * Shows files in the file manager, opens them with their default application and copies paths to
 * the clipboard. reveal() first asks the file manager over D-Bus and, on an error reply, hands the
 * first item's folder to m_opener, the same opener that openWithDefaultApplication() uses.
 */
#include "Platform/DesktopWorkspace.h"

#include <qcoro/qcorodbuspendingcall.h>

#include <QClipboard>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace nuvra {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
constexpr int kFileManagerCallTimeoutMs = 5000;

// Also false before an application object exists, because casting a null instance gives null.
// QDesktopServices and the clipboard need the GUI application.
bool hasGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

bool openWithDesktopServices(const QUrl& url) { return hasGuiApplication() && QDesktopServices::openUrl(url); }

}  // namespace

DesktopWorkspace::DesktopWorkspace(QDBusConnection sessionBus, UrlOpener opener, QObject* parent)
    : QObject(parent),
      m_bus(std::move(sessionBus)),
      m_opener(opener ? std::move(opener) : UrlOpener(openWithDesktopServices)) {}

// The list is taken by value because revealInFileManager() returns while the call is still
// pending, and the fallback needs the paths after the await.
QCoro::Task<bool> DesktopWorkspace::reveal(QStringList paths) {
    if (paths.isEmpty()) co_return false;
    QStringList uris;
    for (const QString& path : std::as_const(paths))
        uris.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));

    QPointer self(this);
    QDBusMessage showItems = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath, kFileManagerService, QStringLiteral("ShowItems"));
    // The empty second argument is the startup id.
    showItems << uris << QString();
    // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
    QDBusPendingCall pending = m_bus.asyncCall(showItems, kFileManagerCallTimeoutMs);
    const QDBusPendingReply<> reply = co_await pending;
    if (!self) co_return false;
    // A timeout counts as an error too, so the folder may open only after five seconds.
    if (!reply.isError()) co_return true;

    // No file manager that selects: the folder of the first item at least.
    m_opener(QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()));
    co_return false;
}

// The task is dropped on purpose: a QCoro task starts at once and runs on without its handle, so
// the result is simply not reported.
void DesktopWorkspace::revealInFileManager(const QStringList& paths) { reveal(paths); }

bool DesktopWorkspace::openWithDefaultApplication(const QString& path) {
    return m_opener(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void DesktopWorkspace::copyPathToClipboard(const QString& path) {
    if (!hasGuiApplication()) return;
    QGuiApplication::clipboard()->setText(path);
}

}  // namespace nuvra
