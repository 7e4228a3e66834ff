// The operation history and the recent-vault list: recording, loading with bookmarks, persisting, and
// opening an entry of either list again.

#include "Engine/Desktop/HistoryController.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include "Core/JsonCodec.h"
#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Engine/Desktop/CompletionNotification.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/Desktop/Workspace.h"
#include "Engine/EnginePreferences.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Platform/SecurityScopedBookmark.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra {

namespace {

constexpr qsizetype kRecentVaultCapacity = 10;
constexpr qsizetype kHistoryCapacity = 40;

const QString kRecentsKey = QString::fromLatin1(EnginePreferences::recentsKey);
const QString kHistoryKey = QString::fromLatin1(EnginePreferences::operationHistoryKey);

bool existsAt(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

// The file a recent record names now. A bookmark that still finds the file it was made for wins. A
// bookmark that is stale names another file now sitting at the vault's old path: the vault itself has
// moved or gone, and that other file is not it. Without a usable bookmark, an existing file at the
// stored path is taken.
std::optional<QString> locateRecentVault(const RecentVault& vault) {
    if (vault.bookmarkData) {
        if (const auto resolved = SecurityScopedBookmark::resolve(*vault.bookmarkData)) {
            if (resolved->isStale) return std::nullopt;
            return resolved->path;
        }
    }
    if (existsAt(vault.path)) return vault.path;
    return std::nullopt;
}

bool mayHoldVaultByKind(OperationSummary::Kind kind) {
    using Kind = OperationSummary::Kind;
    return kind == Kind::created || kind == Kind::opened || kind == Kind::batchCreated || kind == Kind::healthChecked ||
           kind == Kind::compared;
}

QString lowerSuffix(const QString& path) { return QFileInfo(path).suffix().toLower(); }

}  // namespace

HistoryController::HistoryController(Context context, QObject* parent) : QObject(parent), m_context(context) {}

HistoryController::~HistoryController() = default;

void HistoryController::recordHistory(OperationSummary::Kind kind, OperationHistoryEntry::Status status,
                                      const QString& title, const QString& message, const std::optional<QString>& path,
                                      std::optional<qint64> itemCount, std::optional<qint64> totalSize,
                                      HistoryNotice notice) {
    OperationHistoryEntry entry;
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    entry.kind = kind;
    entry.status = status;
    entry.title = title;
    entry.message = message;
    entry.path = path;
    entry.itemCount = itemCount;
    entry.totalSize = totalSize;
    entry.timestamp = Date::now();
    QList<OperationHistoryEntry> history = m_operationHistory;
    history.prepend(entry);
    if (history.size() > kHistoryCapacity) history.resize(kHistoryCapacity);
    setOperationHistory(history);
    persistOperationHistory();
    if (notice == HistoryNotice::announce) announceHistoryEntry(entry);
}

void HistoryController::loadOperationHistory() {
    const std::optional<QByteArray> data = m_context.defaults.bytesValue(kHistoryKey);
    QList<OperationHistoryEntry> history;
    if (data) {
        try {
            for (OperationHistoryEntry& entry : json::decode<std::vector<OperationHistoryEntry>>(json::parse(*data)))
                history.append(std::move(entry));
        } catch (const std::exception&) {
            // An undecodable list shows empty and stays in the store as it is.
            history.clear();
        }
    }
    setOperationHistory(history);
}

void HistoryController::persistOperationHistory() {
    std::vector<OperationHistoryEntry> entries(m_operationHistory.cbegin(), m_operationHistory.cend());
    try {
        m_context.defaults.setValue(kHistoryKey, json::serialize(json::encode(entries)));
    } catch (const std::exception&) {
        // The stored list stays as it was.
    }
}

void HistoryController::clearOperationHistory() {
    setOperationHistory({});
    m_context.defaults.remove(kHistoryKey);
}

void HistoryController::announceHistoryEntry(const OperationHistoryEntry& entry) {
    // The failure's retry looks its job up the same way when the notification is answered.
    const bool retryQueued = entry.status == OperationHistoryEntry::Status::failed &&
                             m_context.recoveryQueue.recoveryJob(entry.path, entry.kind) != nullptr;
    const std::optional<CompletionNotification> notification = completionNotification(entry, retryQueued);
    if (!notification) return;
    m_context.notifications.scheduleNotification(notification->title, notification->body, false,
                                                 notification->categoryIdentifier, notification->userInfo);
}

void HistoryController::openHistoryEntry(const OperationHistoryEntry& entry) {
    if (!entry.path) {
        emit alertRequested(QStringLiteral("Geçmiş Kaydı"), QStringLiteral("Bu kayıt açılabilir bir yol içermiyor."));
        return;
    }
    const QString path = *entry.path;
    if (!existsAt(path)) {
        emit alertRequested(QStringLiteral("Geçmiş Kaydı"), QStringLiteral("Bu öğe artık bulunduğu konumda yok."));
        return;
    }
    if (mayHoldVaultByKind(entry.kind) && lowerSuffix(path) == QLatin1String("nv")) {
        emit openRequested(path);
        return;
    }
    probeHistoryEntry(entry, path);
}

QCoro::Task<> HistoryController::probeHistoryEntry(OperationHistoryEntry entry, QString path) {
    using Kind = OperationSummary::Kind;
    bool holdsVault = false;
    const QString suffix = lowerSuffix(path);
    const bool isPicture =
        suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png");
    if (entry.kind == Kind::extracted || entry.kind == Kind::reported) {
        holdsVault = false;
    } else if (suffix == QLatin1String("nv")) {
        holdsVault = true;
    } else if (isPicture) {
        QPointer self(this);
        ArchiveBackgroundWorker& worker = m_context.worker;
        // Awaited as a named future: g++ 12 mishandles temporaries inside a co_await expression.
        QFuture<HeaderSummary> probe =
            worker.run(CancellationToken(), [&worker, path] { return worker.readHeaderInfo(path); });
        const HeaderSummary summary = co_await probe;
        if (!self) co_return;
        holdsVault = summary.isEncrypted || summary.hint.has_value();
    }

    if (holdsVault)
        emit openRequested(path);
    else if (entry.kind == Kind::reported)
        m_context.workspace.services().openWithDefaultApplication(path);
    else
        m_context.workspace.openOrReveal(path);
}

void HistoryController::rememberRecentVault(const QString& path) {
    if (!m_context.preferences.rememberRecentVaults()) return;
    RecentVault vault;
    vault.path = path;
    vault.name = QFileInfo(path).fileName();
    vault.openedAt = Date::now();
    vault.bookmarkData = SecurityScopedBookmark::create(path);

    QList<RecentVault> recents = m_recentVaults;
    recents.removeIf([&](const RecentVault& other) { return other.path == path; });
    recents.prepend(std::move(vault));
    if (recents.size() > kRecentVaultCapacity) recents.resize(kRecentVaultCapacity);
    setRecentVaults(recents);
    persistRecentVaults();
}

void HistoryController::persistRecentVaults() {
    std::vector<RecentVault> records(m_recentVaults.cbegin(), m_recentVaults.cend());
    try {
        m_context.defaults.setValue(kRecentsKey, json::serialize(json::encode(records)));
    } catch (const std::exception&) {
        // The stored list stays as it was.
    }
}

void HistoryController::loadRecentVaults() {
    if (!m_context.preferences.rememberRecentVaults()) {
        setRecentVaults({});
        return;
    }
    const std::optional<QByteArray> data = m_context.defaults.bytesValue(kRecentsKey);
    std::vector<RecentVault> stored;
    try {
        if (data) stored = json::decode<std::vector<RecentVault>>(json::parse(*data));
    } catch (const std::exception&) {
        // An undecodable list shows empty and stays in the store as it is.
        stored.clear();
    }

    QList<RecentVault> found;
    for (const RecentVault& vault : stored) {
        const std::optional<QString> path = locateRecentVault(vault);
        if (!path) continue;
        // The bookmark's bytes depend only on the file, so an unchanged record is rebuilt identical.
        found.append({*path, QFileInfo(*path).fileName(), vault.openedAt, SecurityScopedBookmark::create(*path)});
    }
    setRecentVaults(found);
    if (!std::equal(found.cbegin(), found.cend(), stored.cbegin(), stored.cend())) persistRecentVaults();
}

void HistoryController::openRecentVault(const RecentVault& vault) {
    const std::optional<QString> path = locateRecentVault(vault);
    if (!path) {
        loadRecentVaults();
        return;
    }
    emit openRequested(*path);
}

void HistoryController::removeRecentVault(const RecentVault& vault) {
    QList<RecentVault> recents = m_recentVaults;
    recents.removeIf([&](const RecentVault& other) { return other.path == vault.path; });
    setRecentVaults(recents);
    persistRecentVaults();
}

void HistoryController::clearRecentVaults() {
    setRecentVaults({});
    // Removed rather than written empty: a later start then finds nothing stored at all.
    m_context.defaults.remove(kRecentsKey);
}

bool HistoryController::revealRecentVault(const RecentVault& vault) {
    const std::optional<QString> location = SecurityScopedBookmark::resolveLocation(vault.path, vault.bookmarkData);
    if (!location) return false;
    m_context.workspace.services().revealInFileManager({*location});
    return true;
}

}  // namespace nuvra
