#include "Views/Wizard/WizardPanels.h"

#include <QFileDialog>

#include "Views/Kit/FilesAndFoldersDialog.h"
#include "Views/Kit/QtFilePanels.h"

namespace nuvra {

namespace {

QFileDialog::Options optionsFor(bool nonNative) {
    return nonNative ? QFileDialog::DontUseNativeDialog : QFileDialog::Options();
}

QCoro::Task<std::optional<QString>> pathOrNothing(QCoro::Task<QString> asking) {
    const QString path = co_await asking;
    if (path.isEmpty()) co_return std::nullopt;
    co_return path;
}

}  // namespace

QCoro::Task<std::optional<QString>> FileDialogPanels::saveFile(QWidget* parent, const QString& message,
                                                               const QString& proposedPath) {
    return pathOrNothing(QtFilePanels::saveFile(parent, message, proposedPath, QString(), optionsFor(m_nonNative)));
}

QCoro::Task<std::optional<QString>> FileDialogPanels::chooseFolder(QWidget* parent, const QString& message) {
    return pathOrNothing(
        QtFilePanels::chooseFolder(parent, message, QString(), optionsFor(m_nonNative) | QFileDialog::ShowDirsOnly));
}

QCoro::Task<QStringList> FileDialogPanels::openItems(QWidget* parent, const QString& message, bool multiple,
                                                     bool folders, const QString& filter) {
    // Files and folders in one panel need a panel of our own.
    if (folders && multiple) return FilesAndFoldersDialog::choose(parent, message, filter);
    auto* dialog = new QFileDialog(parent, message, QString(), filter);
    dialog->setOptions(optionsFor(m_nonNative));
    if (folders) dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QtFilePanels::listInInterfaceLanguage(*dialog);
    return QtFilePanels::chosenBy(dialog);
}

}  // namespace nuvra
