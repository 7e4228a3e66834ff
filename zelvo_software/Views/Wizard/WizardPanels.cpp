#include "Views/Wizard/WizardPanels.h"

#include <QFileDialog>

#include "Views/Kit/FilesAndFoldersDialog.h"
#include "Views/Kit/QtFilePanels.h"

namespace nuvra {

namespace {
QFileDialog::Options optionsFor(bool nonNative) {
    return nonNative ? QFileDialog::DontUseNativeDialog : QFileDialog::Options();
}
}  // namespace

std::optional<QString> FileDialogPanels::saveFile(QWidget* parent, const QString& message,
                                                  const QString& proposedPath) {
    const QString path = QtFilePanels::saveFile(parent, message, proposedPath, QString(), optionsFor(m_nonNative));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> FileDialogPanels::chooseFolder(QWidget* parent, const QString& message) {
    const QString path =
        QtFilePanels::chooseFolder(parent, message, QString(), optionsFor(m_nonNative) | QFileDialog::ShowDirsOnly);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

QStringList FileDialogPanels::openItems(QWidget* parent, const QString& message, bool multiple, bool folders,
                                        const QString& filter) {
    // Files and folders in one panel need a panel of our own.
    if (folders && multiple) return FilesAndFoldersDialog::choose(parent, message, filter);
    QFileDialog dialog(parent, message, QString(), filter);
    dialog.setOptions(optionsFor(m_nonNative));
    if (folders) dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QtFilePanels::listInInterfaceLanguage(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace nuvra
