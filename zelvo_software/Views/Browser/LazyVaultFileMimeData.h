#pragma once

#include <QCoroTask>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "Models/ArchiveItem.h"

namespace nuvra {

class OpenVaultController;

// What a file dragged out of the open vault carries: a "file://" URI of the engine's 0600 copy of it. The
// copy is never made when the drag starts nor for one of this application's widgets (they read the data
// while they are handed a drag event; nothing of ours may receive the copy). It begins once the drag has
// left this application's windows, with a progress window that Escape cancels; a drop target asks for
// the data synchronously, so the request is answered without re-entering the event loop: from the copy
// made meanwhile, or after waiting for the rest of the worker's job.
class LazyVaultFileMimeData : public QMimeData {
    Q_OBJECT

public:
    // `progressParent`: the window the progress belongs to.
    LazyVaultFileMimeData(OpenVaultController& openVault, ArchiveItem item, QWidget* progressParent = nullptr);
    // A copy still being made is no longer wanted once the drag is over.
    ~LazyVaultFileMimeData() override;

    // Whether `data` is a drag out of this application's own browser.
    static bool isDragOut(const QMimeData* data);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    const ArchiveItem& item() const { return m_item; }
    // After a request that could not be served: "Nuvra.PreviewExport" code 1 and its text.
    bool didFail() const { return m_failed; }
    static QString errorDomain() { return QStringLiteral("Nuvra.PreviewExport"); }
    static QString errorText();
    // Whether the engine has been asked for the file yet.
    bool wasRequested() const { return m_copy != nullptr; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Copy;
    // Begins the copy unless it has begun; `showProgress` when the drag is still running.
    void beginCopy(bool showProgress) const;
    std::optional<QString> materialize() const;
    static QCoro::Task<> finishWhenMade(QPointer<OpenVaultController> openVault, std::shared_ptr<Copy> copy);
    void leftOwnWindows();

    QPointer<OpenVaultController> m_openVault;
    ArchiveItem m_item;
    QPointer<QWidget> m_progressParent;
    // A drag event carrying this is being handed to one of this application's widgets.
    bool m_handedToOwnWidget = false;
    // The drag was last seen over one of this application's windows.
    bool m_overOwnWindow = false;
    mutable std::shared_ptr<Copy> m_copy;
    mutable bool m_failed = false;
};

}  // namespace nuvra
