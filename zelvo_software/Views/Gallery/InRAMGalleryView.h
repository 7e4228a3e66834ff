#pragma once

#include <QByteArray>
#include <QDialog>
#include <optional>

#include "Core/Wiping.h"
#include "Models/ArchiveItem.h"

class QLabel;
class QToolButton;

namespace nuvra {

class GalleryContentView;
class OpenVaultController;
class SessionController;

// The in-memory gallery, presented by the browser as a sheet: one file of the open vault at a time, read
// into memory by the engine and shown as a PDF document, a picture or text; with two or more items in
// the engine's gallery list the user steps through them. Nothing is written to disk; the bytes go when
// the sheet closes or the vault is locked.
class InRAMGalleryView : public QDialog {
    Q_OBJECT

public:
    InRAMGalleryView(OpenVaultController& openVault, SessionController& session, ArchiveItem firstItem,
                     QWidget* parent = nullptr);
    ~InRAMGalleryView() override;

    const ArchiveItem& currentItem() const { return m_currentItem; }
    void setCurrentItem(const ArchiveItem& item);
    void showPrevious();
    void showNext();
    // Drops the bytes at once, then closes.
    void closeAndForget();
    void done(int result) override;

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    // The bytes shown, while they are.
    std::optional<QByteArrayView> previewData() const;
    GalleryContentView* content() const { return m_content; }
    // How many reads this gallery has asked the engine for.
    int readRequests() const { return m_readRequests; }

signals:
    // A load ended (bytes shown or a failure), for the item it was for.
    void loadFinished();

private:
    void loadPreview();
    void applyBytes(quint64 generation, const ArchiveItem& item, SharedSecureBytes bytes);
    void applyFailure(quint64 generation, const ArchiveItem& item, const QString& message);
    void refreshChrome();
    // The footer's word on the drawing child: safe, or (once a child said so) unfenced.
    void refreshIsolation();
    qsizetype position() const;

    OpenVaultController& m_openVault;
    SessionController& m_session;
    ArchiveItem m_currentItem;
    // Wiped by whichever holder lets go of them last (this view, its content, the preview thread).
    SharedSecureBytes m_previewData;
    bool m_isLoading = false;
    std::optional<QString> m_loadError;
    quint64 m_generation = 0;
    int m_readRequests = 0;
    QLabel* m_name = nullptr;
    QLabel* m_position = nullptr;
    QWidget* m_navigation = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    GalleryContentView* m_content = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_isolation = nullptr;
};

}  // namespace nuvra
