/*
 * Answers the views' requests for files, folders and save locations by handing each to
 * QtFilePanels or FilesAndFoldersDialog and passing the resulting task through keepingFolder. The
 * start folder comes from panelStartFolder(m_folders), except in chooseFolderStartingAt, whose
 * caller names it. No method here awaits anything itself: each builds its arguments and returns
 * the task for the caller to await.
 */
#include "Views/Kit/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include "Core/Localization.h"
#include "Views/Kit/FilesAndFoldersDialog.h"
#include "Views/Kit/PanelFolders.h"
#include "Views/Kit/QtFilePanels.h"

namespace nuvra {

namespace {

QFileDialog::Options optionsFor(bool native) {
    return native ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontUseNativeDialog);
}

}  // namespace

QString vaultFileFilters() {
    return localized("Nuvra kasaları (*.nv)") + QStringLiteral(";;") + localized("Tüm dosyalar (*)");
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::openFile(QWidget* parent, const QString& title,
                                                                const QString& filters) {
    return keepingFolder(
        QtFilePanels::openFile(parent, title, filters, optionsFor(m_native), panelStartFolder(m_folders)), m_folders);
}

QCoro::Task<QStringList> SystemFileDialogs::openFiles(QWidget* parent, const QString& title, const QString& filters) {
    // FilesAndFoldersDialog sets DontUseNativeDialog itself, so m_native has no say over this
    // panel.
    return keepingFolder(FilesAndFoldersDialog::choose(parent, title, filters, panelStartFolder(m_folders)), m_folders);
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::chooseFolder(QWidget* parent, const QString& title) {
    return keepingFolder(QtFilePanels::chooseFolder(parent, title, panelStartFolder(m_folders),
                                                    optionsFor(m_native) | QFileDialog::ShowDirsOnly),
                         m_folders);
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::chooseFolderStartingAt(QWidget* parent, const QString& title,
                                                                              const QString& start,
                                                                              const QString& acceptLabel) {
    // The null store keeps the place chosen here out of m_folders: a panel opened at a caller's
    // folder does not change where the others start.
    return keepingFolder(
        QtFilePanels::chooseFolder(parent, title, start, optionsFor(m_native) | QFileDialog::ShowDirsOnly, acceptLabel),
        nullptr);
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::saveFile(QWidget* parent, const QString& title,
                                                                const QString& suggestedName, const QString& filters) {
    const QDir folder(panelStartFolder(m_folders));
    // With /home/a as the folder and "x.nv" suggested, the panel gets /home/a/x.nv, folder and
    // proposed name in one path. An absolute suggestion replaces the folder, since filePath
    // returns it unchanged.
    const QString start = suggestedName.isEmpty() ? folder.path() : folder.filePath(suggestedName);
    return keepingFolder(QtFilePanels::saveFile(parent, title, start, filters, optionsFor(m_native)), m_folders);
}

}  // namespace nuvra
