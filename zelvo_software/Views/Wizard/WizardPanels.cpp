/*
 * Opens the file panels and hands the caller a task that yields the choice. None of the methods
 * waits itself: each sets up a panel and passes its task through keepingFolder(), along with the
 * folder store where the choice is to be remembered.
 */
#include "Views/Wizard/WizardPanels.h"

#include <QFileDialog>

#include "Views/Kit/FilesAndFoldersDialog.h"
#include "Views/Kit/PanelFolders.h"
#include "Views/Kit/QtFilePanels.h"

namespace nuvra {

namespace {

QFileDialog::Options optionsFor(bool nonNative) {
    return nonNative ? QFileDialog::DontUseNativeDialog : QFileDialog::Options();
}

}  // namespace

QCoro::Task<std::optional<QString>> FileDialogPanels::saveFile(QWidget* parent, const QString& message,
                                                               const QString& proposedPath) {
    // No store is passed: the proposed path already decides where this panel opens.
    return keepingFolder(QtFilePanels::saveFile(parent, message, proposedPath, QString(), optionsFor(m_nonNative)),
                         nullptr);
}

QCoro::Task<std::optional<QString>> FileDialogPanels::chooseFolder(QWidget* parent, const QString& message) {
    return keepingFolder(QtFilePanels::chooseFolder(parent, message, panelStartFolder(m_folders),
                                                    optionsFor(m_nonNative) | QFileDialog::ShowDirsOnly),
                         m_folders);
}

QCoro::Task<QStringList> FileDialogPanels::openItems(QWidget* parent, const QString& message, bool multiple,
                                                     bool folders, const QString& filter) {
    // Files and folders in one panel need a panel of our own.
    const QString start = panelStartFolder(m_folders);
    if (folders && multiple)
        return keepingFolder(FilesAndFoldersDialog::choose(parent, message, filter, start), m_folders);
    // On the heap, because this function returns while the panel is still open.
    auto* dialog = new QFileDialog(parent, message, start, filter);
    dialog->setOptions(optionsFor(m_nonNative));
    // Has to follow setOptions(), which replaces the whole set and would drop this flag again.
    if (folders) dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QtFilePanels::listInInterfaceLanguage(*dialog);
    return keepingFolder(QtFilePanels::chosenBy(dialog), m_folders);
}

}  // namespace nuvra
