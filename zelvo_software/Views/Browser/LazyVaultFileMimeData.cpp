#include "Views/Browser/LazyVaultFileMimeData.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QUrl>
#include <memory>

#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Views/Browser/VaultItemAccess.h"

namespace nuvra {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

}  // namespace

LazyVaultFileMimeData::LazyVaultFileMimeData(OpenVaultController& openVault, ArchiveItem item)
    : m_openVault(&openVault), m_item(std::move(item)) {}

QString LazyVaultFileMimeData::errorText() { return localized("Dosya dışa aktarılamadı."); }

QStringList LazyVaultFileMimeData::formats() const { return {kUriList}; }

bool LazyVaultFileMimeData::hasFormat(const QString& mimeType) const { return mimeType == kUriList; }

std::optional<QString> LazyVaultFileMimeData::materialize() const {
    // A target may ask several times (and for several types): one copy serves them all.
    if (m_requested) return m_file;
    m_requested = true;
    if (!m_openVault) {
        m_failed = true;
        return std::nullopt;
    }
    // The request outlives this call if the loop is left early (the application quitting mid-drop): it
    // writes only to state it shares.
    struct Request {
        std::optional<QString> file;
        bool done = false;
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
            QCoro::Task<std::optional<QString>> copying = VaultItemAccess::materializeTemporaryCopy(*openVault, item);
            copy = co_await copying;
        }
        shared->file = copy;
        shared->done = true;
        if (shared->waiting) shared->waiting->quit();
    };
    QCoro::Task<> task = request(m_openVault, m_item, state);
    if (!state->done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    const std::optional<QString> file = state->done ? state->file : std::nullopt;
    m_file = file;
    m_failed = !file;
    return m_file;
}

QVariant LazyVaultFileMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != kUriList) return {};
    const std::optional<QString> file = materialize();
    if (!file) return {};
    const QList<QUrl> urls{QUrl::fromLocalFile(*file)};
    if (type.id() == QMetaType::QByteArray) return urls.first().toEncoded() + "\r\n";
    return QVariant::fromValue(QList<QVariant>{QVariant(urls.first())});
}

}  // namespace nuvra
