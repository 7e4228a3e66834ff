#pragma once

#include <QMimeData>
#include <QPointer>
#include <QString>
#include <optional>

#include "Models/ArchiveItem.h"

namespace nuvra {

class OpenVaultController;

// What a file dragged out of the open vault carries: a "file://" URI of the engine's 0600 copy of it. The
// copy is made only when a drop target asks for the data, never when the drag starts, so an abandoned
// drag costs nothing. The request waits (with the event loop running) for the engine's worker.
class LazyVaultFileMimeData : public QMimeData {
    Q_OBJECT

public:
    LazyVaultFileMimeData(OpenVaultController& openVault, ArchiveItem item);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    const ArchiveItem& item() const { return m_item; }
    // After a request that could not be served: "Nuvra.PreviewExport" code 1 and its text.
    bool didFail() const { return m_failed; }
    static QString errorDomain() { return QStringLiteral("Nuvra.PreviewExport"); }
    static int errorCode() { return 1; }
    static QString errorText();
    // Whether the engine has been asked for the file yet.
    bool wasRequested() const { return m_requested; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::optional<QString> materialize() const;

    QPointer<OpenVaultController> m_openVault;
    ArchiveItem m_item;
    mutable bool m_requested = false;
    mutable bool m_failed = false;
    mutable std::optional<QString> m_file;
};

}  // namespace nuvra
