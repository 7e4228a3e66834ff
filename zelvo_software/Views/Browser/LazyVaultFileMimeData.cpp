#include "Views/Browser/LazyVaultFileMimeData.h"

#include <QApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QDropEvent>
#include <QUrl>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Browser/DragOutProgress.h"

namespace nuvra {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

}  // namespace

// Shared with the task that awaits the worker, which may outlive the drag: a copy the engine made after
// the drag ended is still adopted (or removed) by it.
struct LazyVaultFileMimeData::Copy {
    CancellationToken cancel;
    OpenVaultController::TemporaryCopyJob job;
    bool finished = false;
    std::optional<QString> file;
    QPointer<DragOutProgress> progress;

    void closeProgress() {
        if (!progress) return;
        progress->hide();
        progress->deleteLater();  // it may be the sender of the cancel that got here
    }

    // Whichever comes first, the awaiting task or a request that waited, ends the copy once.
    void finish(QPointer<OpenVaultController> openVault) {
        if (finished) return;
        finished = true;
        file = OpenVaultController::finishTemporaryCopy(std::move(openVault), job);
        closeProgress();
    }
};

QCoro::Task<> LazyVaultFileMimeData::finishWhenMade(QPointer<OpenVaultController> openVault,
                                                    std::shared_ptr<Copy> copy) {
    try {
        // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
        QFuture<BackgroundPreviewItemResult> making = copy->job.making;
        co_await making;
    } catch (...) {
        // The copy's ending reads the outcome again.
    }
    copy->finish(std::move(openVault));
}

LazyVaultFileMimeData::LazyVaultFileMimeData(OpenVaultController& openVault, ArchiveItem item, QWidget* progressParent)
    : m_openVault(&openVault), m_item(std::move(item)), m_progressParent(progressParent) {
    // Every drag event this application delivers passes here before the widget that reads the data.
    qApp->installEventFilter(this);
}

LazyVaultFileMimeData::~LazyVaultFileMimeData() {
    if (m_copy && !m_copy->finished) {
        m_copy->cancel.cancel();
        m_copy->closeProgress();
    }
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
        static_cast<QDropEvent*>(event)->mimeData() == this) {
        m_overOwnWindow = true;
        if (!m_handedToOwnWidget) {
            // A widget reads a drag's data only while it is handed the event: until control is back in the
            // event loop, whoever asks is one of ours.
            m_handedToOwnWidget = true;
            QMetaObject::invokeMethod(
                this, [this] { m_handedToOwnWidget = false; }, Qt::QueuedConnection);
        }
    } else if (type == QEvent::DragLeave && watched->isWindowType() && m_overOwnWindow) {
        // Our windows are told of the drag whether or not a widget takes it (a widget hears of moves and
        // leaves only once it has accepted); one drag runs at a time, so a leave after ours was seen is
        // ours. A drag that goes on into another of our windows enters it before it is counted as gone.
        m_overOwnWindow = false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_overOwnWindow) leftOwnWindows();
            },
            Qt::QueuedConnection);
    }
    return QMimeData::eventFilter(watched, event);
}

void LazyVaultFileMimeData::leftOwnWindows() { beginCopy(true); }

void LazyVaultFileMimeData::beginCopy(bool showProgress) const {
    if (m_copy) return;
    m_copy = std::make_shared<Copy>();
    if (!m_openVault) {
        m_copy->finished = true;
        return;
    }
    m_copy->job = m_openVault->beginTemporaryCopy(m_item, m_copy->cancel);
    if (showProgress) {
        auto* progress = new DragOutProgress(m_item.name, m_progressParent);
        QObject::connect(progress, &DragOutProgress::canceled, progress, [copy = std::weak_ptr<Copy>(m_copy)] {
            if (const std::shared_ptr<Copy> cancelled = copy.lock()) {
                cancelled->cancel.cancel();
                cancelled->closeProgress();
            }
        });
        m_copy->progress = progress;
        progress->show();
        progress->activateWindow();
    }
    finishWhenMade(m_openVault, m_copy);
}

std::optional<QString> LazyVaultFileMimeData::materialize() const {
    beginCopy(false);
    Copy& copy = *m_copy;
    if (!copy.finished && !copy.cancel.isCancelled()) {
        // The target waits for its answer and this call must give it: the worker's job is waited for
        // here, with no event loop run meanwhile (nothing else of this application may run inside it).
        copy.job.making.waitForFinished();
        copy.finish(m_openVault);
    }
    // A cancelled copy made all the same is the engine's working file now, removed with the vault's.
    const std::optional<QString> file = copy.cancel.isCancelled() ? std::nullopt : copy.file;
    m_failed = !file;
    return file;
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
