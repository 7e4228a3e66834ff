#include "Views/Kit/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include "Core/Localization.h"
#include "Views/Kit/FilesAndFoldersDialog.h"

namespace nuvra {

namespace {

QFileDialog::Options optionsFor(bool native) {
    return native ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontUseNativeDialog);
}

std::optional<QString> nonEmpty(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

QString vaultFileFilters() {
    return localized("Nuvra kasaları (*.nv)") + QStringLiteral(";;") + localized("Tüm dosyalar (*)");
}

std::optional<QString> SystemFileDialogs::openFile(QWidget* parent, const QString& title, const QString& filters) {
    return nonEmpty(QFileDialog::getOpenFileName(parent, title, QString(), filters, nullptr, optionsFor(m_native)));
}

QStringList SystemFileDialogs::openFiles(QWidget* parent, const QString& title, const QString& filters) {
    return FilesAndFoldersDialog::choose(parent, title, filters);
}

std::optional<QString> SystemFileDialogs::chooseFolder(QWidget* parent, const QString& title) {
    return nonEmpty(QFileDialog::getExistingDirectory(parent, title, QString(),
                                                      optionsFor(m_native) | QFileDialog::ShowDirsOnly));
}

std::optional<QString> SystemFileDialogs::chooseFolderStartingAt(QWidget* parent, const QString& title,
                                                                 const QString& start, const QString& acceptLabel) {
    // The static helper offers no accept label: the panel is built here (a native one takes the label too).
    QFileDialog panel(parent, title, start);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOptions(optionsFor(m_native) | QFileDialog::ShowDirsOnly);
    if (!acceptLabel.isEmpty()) panel.setLabelText(QFileDialog::Accept, acceptLabel);
    if (panel.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList picked = panel.selectedFiles();
    return picked.isEmpty() ? std::nullopt : nonEmpty(picked.first());
}

std::optional<QString> SystemFileDialogs::saveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                                                   const QString& filters) {
    const QString start = suggestedName.isEmpty() ? QString() : QDir::home().filePath(suggestedName);
    return nonEmpty(QFileDialog::getSaveFileName(parent, title, start, filters, nullptr, optionsFor(m_native)));
}

}  // namespace nuvra
