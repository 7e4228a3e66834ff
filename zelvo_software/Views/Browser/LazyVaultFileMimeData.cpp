#include "Views/Browser/LazyVaultFileMimeData.h"

#include <QApplication>
#include <QCoroTask>
#include <QDropEvent>
#include <QEventLoop>
#include <QUrl>
#include <memory>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Browser/DragOutProgress.h"
#include "Views/Browser/VaultItemAccess.h"

namespace nuvra {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

}  // namespace

LazyVaultFileMimeData::LazyVaultFileMimeData(OpenVaultController& openVault, ArchiveItem item, QWidget* progressParent)
    : m_openVault(&openVault), m_item(std::move(item)), m_progressParent(progressParent) {
    // Every drag event this application delivers passes here before the widget that reads the data.
    qApp->installEventFilter(this);
}

bool LazyVaultFileMimeData::isDragOut(const QMimeData* data) {
    return qobject_cast<const LazyVaultFileMimeData*>(data) != nullptr;
}

QString LazyVaultFileMimeData::errorText() { return localized("Dosya dışa aktarılamadı."); }

QStringList LazyVaultFileMimeData::formats() const { return {kUriList}; }

bool LazyVaultFileMimeData::hasFormat(const QString& mimeType) const { return mimeType == kUriList; }

bool LazyVaultFileMimeData::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
        static_cast<QDropEvent*>(event)->mimeData() == this && !m_handedToOwnWidget) {
        // A widget reads a drag's data only while it is handed the event: until control is back in the
        // event loop, whoever asks is one of ours.
        m_handedToOwnWidget = true;
        QMetaObject::invokeMethod(this, [this] { m_handedToOwnWidget = false; }, Qt::QueuedConnection);
    }
    return QMimeData::eventFilter(watched, event);
}

std::optional<QString> LazyVaultFileMimeData::materialize() const {
    // A target may ask several times (and for several types): one copy serves them all.
    if (m_requested) return m_file;
    m_requested = true;
    if (!m_openVault) {
        m_failed = true;
        return std::nullopt;
    }
    // The request outlives this call when the wait ends first (Escape, the application quitting): it
    // writes only to state it shares, and a cancelled copy is removed by the engine.
    struct Request {
        std::optional<QString> file;
        bool done = false;
        CancellationToken cancel;
        QPointer<QEventLoop> waiting;
    };
    auto state = std::make_shared<Request>();
    QEventLoop loop;
    state->waiting = &loop;
    auto request = [](QPointer<OpenVaultController> openVault, ArchiveItem item,
                      std::shared_ptr<Request> shared) -> QCoro::Task<> {
        std::optional<QString> copy;
        if (openVault) {
            // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
            QCoro::Task<std::optional<QString>> copying =
                VaultItemAccess::materializeTemporaryCopy(*openVault, std::move(item), shared->cancel);
            copy = co_await copying;
        }
        shared->file = copy;
        shared->done = true;
        if (shared->waiting) shared->waiting->quit();
    };
    QCoro::Task<> task = request(m_openVault, m_item, state);
    if (!state->done) {
        DragOutProgress progress(m_item.name, m_progressParent);
        QObject::connect(&progress, &QProgressDialog::canceled, &loop, [state] {
            state->cancel.cancel();
            if (state->waiting) state->waiting->quit();
        });
        progress.show();
        progress.activateWindow();
        // Input is not held back: the progress must hear Escape, and the pointer stays the user's.
        loop.exec();
    }
    const std::optional<QString> file =
        state->done && !state->cancel.isCancelled() ? state->file : std::nullopt;
    m_file = file;
    m_failed = !file;
    return m_file;
}

QVariant LazyVaultFileMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != kUriList) return {};
    // Asked by one of our own widgets: this application never receives its own copy.
    if (m_handedToOwnWidget) return {};
    const std::optional<QString> file = materialize();
    if (!file) return {};
    const QList<QUrl> urls{QUrl::fromLocalFile(*file)};
    if (type.id() == QMetaType::QByteArray) return urls.first().toEncoded() + "\r\n";
    return QVariant::fromValue(QList<QVariant>{QVariant(urls.first())});
}

}  // namespace nuvra
