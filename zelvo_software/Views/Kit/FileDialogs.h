#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace nuvra {

class SettingsStore;

// The open, save and folder panels the views ask for, each a sheet of its parent's window that the caller
// awaits. Each resolves with no location when the person cancels or the lock closes it; the caller then
// ends its action without a message (and, having watched the lock, ends it also for an answer that comes
// after one). Tests replace it with a fake.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // `filters` as QFileDialog takes them ("Kasa (*.nv)"); empty for any file.
    virtual QCoro::Task<std::optional<QString>> openFile(QWidget* parent, const QString& title,
                                                         const QString& filters) = 0;
    // Several items to add: files and folders together.
    virtual QCoro::Task<QStringList> openFiles(QWidget* parent, const QString& title, const QString& filters) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QWidget* parent, const QString& title) = 0;
    // The same, opening at `start`, its accept button reading `acceptLabel`.
    virtual QCoro::Task<std::optional<QString>> chooseFolderStartingAt(QWidget* parent, const QString& title,
                                                                       const QString& start,
                                                                       const QString& acceptLabel) {
        (void)start;
        (void)acceptLabel;
        return chooseFolder(parent, title);
    }
    // `suggestedName` is the proposed file name in the start folder.
    virtual QCoro::Task<std::optional<QString>> saveFile(QWidget* parent, const QString& title,
                                                         const QString& suggestedName, const QString& filters) = 0;
};

// The open panel's filters for a vault: vault files first, any file on request (a vault may have any name).
QString vaultFileFilters();

// The desktop's panels through QFileDialog, window-modal sheets opened with open(); `nativePanels` false draws Qt's
// own (as the tests and the offscreen platform need). A panel that names no place of its own opens where the
// person last chose from one, kept in `folders` (PanelFolders); without a store, at the home folder.
class SystemFileDialogs : public FileDialogs {
public:
    explicit SystemFileDialogs(bool nativePanels = true, SettingsStore* folders = nullptr)
        : m_native(nativePanels), m_folders(folders) {}

    QCoro::Task<std::optional<QString>> openFile(QWidget* parent, const QString& title,
                                                 const QString& filters) override;
    QCoro::Task<QStringList> openFiles(QWidget* parent, const QString& title, const QString& filters) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget* parent, const QString& title) override;
    QCoro::Task<std::optional<QString>> chooseFolderStartingAt(QWidget* parent, const QString& title,
                                                               const QString& start,
                                                               const QString& acceptLabel) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                                                 const QString& filters) override;

private:
    bool m_native;
    SettingsStore* m_folders;
};

}  // namespace nuvra
