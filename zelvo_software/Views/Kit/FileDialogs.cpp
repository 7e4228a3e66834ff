#include "Views/Kit/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include "Core/Localization.h"
#include "Views/Kit/FilesAndFoldersDialog.h"
#include "Views/Kit/QtFilePanels.h"

namespace nuvra {

namespace {

QFileDialog::Options optionsFor(bool native) {
    return native ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontUseNativeDialog);
}

QCoro::Task<std::optional<QString>> nonEmpty(QCoro::Task<QString> asking) {
    const QString path = co_await asking;
    if (path.isEmpty()) co_return std::nullopt;
    co_return path;
}

}  // namespace

QString vaultFileFilters() {
    return localized("Nuvra kasaları (*.nv)") + QStringLiteral(";;") + localized("Tüm dosyalar (*)");
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::openFile(QWidget* parent, const QString& title,
                                                                const QString& filters) {
    return nonEmpty(QtFilePanels::openFile(parent, title, filters, optionsFor(m_native)));
}

QCoro::Task<QStringList> SystemFileDialogs::openFiles(QWidget* parent, const QString& title, const QString& filters) {
    return FilesAndFoldersDialog::choose(parent, title, filters);
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::chooseFolder(QWidget* parent, const QString& title) {
    return nonEmpty(
        QtFilePanels::chooseFolder(parent, title, QString(), optionsFor(m_native) | QFileDialog::ShowDirsOnly));
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::chooseFolderStartingAt(QWidget* parent, const QString& title,
                                                                              const QString& start,
                                                                              const QString& acceptLabel) {
    return nonEmpty(QtFilePanels::chooseFolder(parent, title, start, optionsFor(m_native) | QFileDialog::ShowDirsOnly,
                                               acceptLabel));
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::saveFile(QWidget* parent, const QString& title,
                                                                const QString& suggestedName, const QString& filters) {
    const QString start = suggestedName.isEmpty() ? QString() : QDir::home().filePath(suggestedName);
    return nonEmpty(QtFilePanels::saveFile(parent, title, start, filters, optionsFor(m_native)));
}

}  // namespace nuvra
