#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace nuvra {

// The open, save and folder panels the views ask for. Each returns no location when the person
// cancels; the caller then ends its action without a message. Tests replace it with a fake.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // `filters` as QFileDialog takes them ("Kasa (*.nv)"); empty for any file.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filters) = 0;
    // Several items to add: files and folders together.
    virtual QStringList openFiles(QWidget* parent, const QString& title, const QString& filters) = 0;
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title) = 0;
    // The same, opening at `start`, its accept button reading `acceptLabel`.
    virtual std::optional<QString> chooseFolderStartingAt(QWidget* parent, const QString& title, const QString& start,
                                                          const QString& acceptLabel) {
        (void)start;
        (void)acceptLabel;
        return chooseFolder(parent, title);
    }
    // `suggestedName` is the proposed file name in the start folder.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                                            const QString& filters) = 0;
};

// The open panel's filters for a vault: vault files first, any file on request (a vault may have any name).
QString vaultFileFilters();

// The desktop's panels through QFileDialog, modal on the main thread; `nativePanels` false draws Qt's
// own (as the tests and the offscreen platform need).
class SystemFileDialogs : public FileDialogs {
public:
    explicit SystemFileDialogs(bool nativePanels = true) : m_native(nativePanels) {}

    std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& filters) override;
    QStringList openFiles(QWidget* parent, const QString& title, const QString& filters) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title) override;
    std::optional<QString> chooseFolderStartingAt(QWidget* parent, const QString& title, const QString& start,
                                                  const QString& acceptLabel) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                                    const QString& filters) override;

private:
    bool m_native;
};

}  // namespace nuvra
