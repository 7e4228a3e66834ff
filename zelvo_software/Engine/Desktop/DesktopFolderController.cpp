// The user's real Desktop in the sidebar: the kept grant (a bookmark), the listing, the watch and the
// messages that say what is missing.

#include "Engine/Desktop/DesktopFolderController.h"

#include <QPointer>
#include <cerrno>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Core/SystemError.h"
#include "Engine/EnginePreferences.h"
#include "Platform/DesktopDirectory.h"
#include "Platform/DesktopFolderMonitor.h"
#include "Platform/SecurityScopedBookmark.h"

namespace nuvra {

namespace {

const QString kBookmarkKey = QString::fromLatin1(EnginePreferences::desktopBookmarkKey);

}  // namespace

// Nothing is read or watched yet; that begins with the first refresh. The settings store is held
// by reference and must outlive the controller.
DesktopFolderController::DesktopFolderController(SettingsStore& defaults, std::function<bool()> showDesktopFiles,
                                                 Reporting reporting, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_showDesktopFiles(std::move(showDesktopFiles)),
      m_reporting(std::move(reporting)) {}

// The watch's signals must not reach a half-destroyed controller.
DesktopFolderController::~DesktopFolderController() { stopDesktopAccess(false); }

// Sets both values together, so that a message from an earlier failure does not outlast a success.
// No message clears the old one.
void DesktopFolderController::setDesktopAccessState(bool requiresPermission, const std::optional<QString>& message) {
    setDesktopAccessRequiresPermission(requiresPermission);
    setDesktopAccessMessage(message);
}

bool DesktopFolderController::isWatchingDesktop() const { return m_monitor && m_monitor->isWatching(); }

// Brings the listing and the watch in line with the setting. The listing goes first because it
// resolves the grant and thereby decides whether permission is still required, which in turn
// decides whether a watch starts.
void DesktopFolderController::refreshDesktopAccessIfEnabled() {
    if (m_showDesktopFiles()) {
        refreshDesktopFiles();
        if (!m_desktopAccessRequiresPermission) startDesktopMonitor();
        return;
    }
    // The bookmark is kept, so turning the section on again needs no new permission.
    stopDesktopAccess(false);
    setDesktopFiles({});
    setDesktopAccessState(false, std::nullopt);
}

// Returns true only with m_activeDirectoryURL set to the real Desktop. A path already in use is
// checked first, and the stored bookmark is read only when there is none. Each way out also sets
// the access state, so callers need no message of their own when this returns false.
bool DesktopFolderController::resolveDesktopBookmark() {
    if (!DesktopDirectory::real()) {
        setDesktopAccessState(true, localized("Gerçek Masaüstü klasörü çözümlenemedi."));
        return false;
    }
    if (m_activeDirectoryURL) {
        // Checked again on each call, since the path that was the real Desktop when it was
        // resolved may not be now. On a mismatch the watch, the path and the stored grant all go.
        if (DesktopDirectory::isReal(*m_activeDirectoryURL)) {
            setDesktopAccessState(false, std::nullopt);
            return true;
        }
        stopDesktopAccess(true);
        setDesktopAccessState(true, localized("Eski masaüstü izni bulundu. Lütfen yeniden erişim verin."));
        return false;
    }
    const std::optional<QByteArray> bookmark = m_defaults.bytesValue(kBookmarkKey);
    if (!bookmark) {
        setDesktopAccessState(true,
                              localized("Masaüstü dosyalarını göstermek için bir kez erişim vermeniz gerekiyor."));
        return false;
    }
    const auto resolved = SecurityScopedBookmark::resolve(*bookmark);
    if (!resolved) {
        // Bytes that do not resolve are removed, so the next attempt finds no bookmark and asks
        // for access as if for the first time.
        m_defaults.remove(kBookmarkKey);
        setDesktopAccessState(true, localized("Masaüstü izni geçersiz. Erişimi yeniden verin."));
        return false;
    }
    if (!DesktopDirectory::isReal(resolved->path)) {
        m_defaults.remove(kBookmarkKey);
        setDesktopAccessState(true,
                              localized("Eski masaüstü izni bulundu. Lütfen gerçek Masaüstü klasörünü yeniden seçin."));
        return false;
    }
    if (resolved->isStale) {
        // The real Desktop was made anew at the same place: keep the grant, renewed; the old bytes stay
        // when new ones cannot be made.
        if (const auto renewed = SecurityScopedBookmark::create(resolved->path))
            m_defaults.setValue(kBookmarkKey, *renewed);
    }
    // Access to a folder the user may read always starts on this desktop.
    m_activeDirectoryURL = resolved->path;
    setDesktopAccessState(false, std::nullopt);
    return true;
}

// Checks the setting itself because it is also reached without refreshDesktopAccessIfEnabled, for
// example from the watch.
void DesktopFolderController::refreshDesktopFiles() {
    if (!m_showDesktopFiles()) {
        setDesktopFiles({});
        setDesktopAccessState(false, std::nullopt);
        return;
    }
    // The reason is already in the access state, so only the old listing has to go.
    if (!resolveDesktopBookmark()) {
        setDesktopFiles({});
        return;
    }
    if (!m_activeDirectoryURL) {
        setDesktopFiles({});
        setDesktopAccessState(true, localized("Masaüstü klasörü erişimi bulunamadı."));
        return;
    }
    const std::optional<QStringList> entries = DesktopDirectory::list(*m_activeDirectoryURL);
    // No value means the folder could not be read. An empty Desktop is a success with an empty
    // list and keeps its grant.
    if (!entries) {
        setDesktopFiles({});
        setDesktopAccessState(true, localized("Masaüstü izni okunamadı. Erişimi yeniden verin."));
        // Drops the grant as well as the watch, so the next refresh asks for access again. The
        // message set just above survives, because stopping does not touch the access state.
        stopDesktopAccess(true);
        return;
    }
    setDesktopFiles(*entries);
    setDesktopAccessState(false, std::nullopt);
}

// May be called repeatedly: a running watch is left as it is.
void DesktopFolderController::startDesktopMonitor() {
    if (isWatchingDesktop()) return;
    if (!resolveDesktopBookmark() || !m_activeDirectoryURL) return;
    // The monitor is made once and reused after a stop, so its signal is connected once.
    // Connecting at each start would run the refresh several times for one change.
    if (!m_monitor) {
        m_monitor = std::make_unique<DesktopFolderMonitor>();
        connect(m_monitor.get(), &DesktopFolderMonitor::changed, this,
                &DesktopFolderController::scheduleDesktopRefresh);
    }
    // A folder that cannot be watched is listed without a watch; nothing is said.
    m_monitor->start(*m_activeDirectoryURL);
}

// Ends the watch and forgets the path, but leaves the listing and the access state to the caller.
// Pass true only for a grant that proved unusable; false keeps the bookmark for a later resolve.
void DesktopFolderController::stopDesktopAccess(bool clearingBookmark) {
    if (m_monitor) m_monitor->stop();
    m_activeDirectoryURL.reset();
    if (clearingBookmark) m_defaults.remove(kBookmarkKey);
}

// The setting may have been turned off since the watch started, so it is read again before
// anything is listed.
void DesktopFolderController::scheduleDesktopRefresh() {
    // The monitor has already waited out the burst.
    if (!m_showDesktopFiles()) {
        setDesktopFiles({});
        return;
    }
    refreshDesktopFiles();
}

// Leaves the current grant, listing and watch alone until a new bookmark has been made; a
// cancelled or wrong choice changes only the access state.
QCoro::Task<> DesktopFolderController::requestDesktopAccess() {
    const std::optional<QString> real = DesktopDirectory::real();
    if (!real) {
        m_reporting.alert(QStringLiteral("Masaüstü Bulunamadı"),
                          QStringLiteral("Sistem Masaüstü klasörü çözümlenemedi."));
        co_return;
    }
    if (!m_folderPicker) {
        setDesktopAccessState(true, localized("Masaüstü dosyalarını listelemek için erişim vermeniz gerekiyor."));
        co_return;
    }
    // The controller can be destroyed while the panel is open, so the pointer is tested after the
    // wait before any member is touched.
    const QPointer<DesktopFolderController> self(this);
    QCoro::Task<std::optional<QString>> picking =
        m_folderPicker(*real, localized("Erişim Ver"),
                       localized("Masaüstü içeriğini gösterebilmem için lütfen doğrudan Masaüstü klasörünü seçin."));
    const std::optional<QString> picked = co_await picking;
    if (!self) co_return;
    if (!picked || picked->isEmpty()) {
        setDesktopAccessState(true, localized("Masaüstü dosyalarını listelemek için erişim vermeniz gerekiyor."));
        co_return;
    }
    if (!DesktopDirectory::isReal(*picked)) {
        m_reporting.alert(QStringLiteral("Yanlış Klasör"),
                          QStringLiteral("Lütfen doğrudan gerçek Masaüstü klasörünü seçin."));
        setDesktopAccessState(true,
                              localized("Masaüstü dosyalarını listelemek için gerçek Masaüstü klasörü seçilmeli."));
        co_return;
    }
    // Cleared first, so that a nonzero value afterwards was set during the call and is not left
    // over from earlier work.
    errno = 0;
    const std::optional<QByteArray> bookmark = SecurityScopedBookmark::create(*picked);
    if (!bookmark) {
        // Read before the calls below can overwrite it. ENOENT stands in when no error was set, as
        // 0 would mean success.
        const int error = errno != 0 ? errno : ENOENT;
        setDesktopAccessState(true, localized("Masaüstü erişimi kaydedilemedi. Tekrar deneyin."));
        m_reporting.failure(QStringLiteral("Masaüstü Erişimi"), QStringLiteral("masaüstü izni kaydedilirken"),
                            std::make_exception_ptr(SystemError::fromErrno(error, QStringLiteral("stat"))));
        co_return;
    }
    // The new bookmark is stored first; stopping with false then drops the old path and watch but
    // not these bytes, and the refresh resolves them afresh. Stopping with true here would delete
    // the grant just given.
    m_defaults.setValue(kBookmarkKey, *bookmark);
    stopDesktopAccess(false);
    refreshDesktopAccessIfEnabled();
}

}  // namespace nuvra
