#pragma once

// The open, save and folder panels of the creation flow, behind one seam: the real panels are
// QFileDialogs (non-native when asked, as in tests), sheets of their parent's window that the caller
// awaits and the lock closes; tests may answer with a fake.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace nuvra {

class SettingsStore;

class WizardPanels {
public:
    virtual ~WizardPanels() = default;
    // A destination file; an existing file is confirmed by the panel itself.
    virtual QCoro::Task<std::optional<QString>> saveFile(QWidget* parent, const QString& message,
                                                         const QString& proposedPath) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QWidget* parent, const QString& message) = 0;
    // Files (and folders when `folders`); `filters` like "Images (*.jpg *.png)"; empty on cancel.
    virtual QCoro::Task<QStringList> openItems(QWidget* parent, const QString& message, bool multiple, bool folders,
                                               const QString& filter) = 0;
};

// A panel that names no place of its own opens where the person last chose from one, kept in `folders`
// (PanelFolders); without a store, at the home folder.
class FileDialogPanels : public WizardPanels {
public:
    explicit FileDialogPanels(bool nonNative = false, SettingsStore* folders = nullptr)
        : m_nonNative(nonNative), m_folders(folders) {}
    QCoro::Task<std::optional<QString>> saveFile(QWidget* parent, const QString& message,
                                                 const QString& proposedPath) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget* parent, const QString& message) override;
    QCoro::Task<QStringList> openItems(QWidget* parent, const QString& message, bool multiple, bool folders,
                                       const QString& filter) override;

private:
    bool m_nonNative;
    SettingsStore* m_folders;
};

}  // namespace nuvra
