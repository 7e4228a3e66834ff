#pragma once

#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "Models/ArchiveItem.h"

namespace nuvra {

class OpenVaultController;

// What a file dragged out of the open vault carries: a "file://" URI of the engine's 0600 copy of it. The
// copy is made only when another application asks for the data, never when the drag starts and never
// for one of this application's widgets (they read the data while they are handed a drag event; nothing
// of ours may receive the copy). The request waits for the engine's worker with
// the event loop running and input flowing: a progress window shows, and Escape cancels.
class LazyVaultFileMimeData : public QMimeData {
    Q_OBJECT

public:
    // `progressParent`: the window the progress belongs to.
    LazyVaultFileMimeData(OpenVaultController& openVault, ArchiveItem item, QWidget* progressParent = nullptr);

    // Whether `data` is a drag out of this application's own browser.
    static bool isDragOut(const QMimeData* data);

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<QString> materialize() const;

    QPointer<OpenVaultController> m_openVault;
    ArchiveItem m_item;
    QPointer<QWidget> m_progressParent;
    // A drag event carrying this is being handed to one of this application's widgets.
    bool m_handedToOwnWidget = false;
    mutable bool m_requested = false;
    mutable bool m_failed = false;
    mutable std::optional<QString> m_file;
};

}  // namespace nuvra
