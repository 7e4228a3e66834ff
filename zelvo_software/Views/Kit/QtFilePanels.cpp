#include "Views/Kit/QtFilePanels.h"

#include "Views/Kit/InterfaceFileModel.h"

namespace nuvra::QtFilePanels {

namespace {

QString firstChosen(QFileDialog& panel) {
    if (panel.exec() != QDialog::Accepted) return {};
    return panel.selectedFiles().value(0);
}

}  // namespace

void listInInterfaceLanguage(QFileDialog& panel) {
    // QFileDialog takes a proxy only while it draws the panel itself; the panel owns it either way.
    panel.setProxyModel(new InterfaceFileModel(&panel));
}

QString openFile(QWidget* parent, const QString& title, const QString& filters, QFileDialog::Options options) {
    QFileDialog panel(parent, title, QString(), filters);
    panel.setOptions(options);
    panel.setFileMode(QFileDialog::ExistingFile);
    listInInterfaceLanguage(panel);
    return firstChosen(panel);
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& start, QFileDialog::Options options,
                     const QString& acceptLabel) {
    QFileDialog panel(parent, title, start);
    panel.setOptions(options);
    panel.setFileMode(QFileDialog::Directory);
    if (!acceptLabel.isEmpty()) panel.setLabelText(QFileDialog::Accept, acceptLabel);
    listInInterfaceLanguage(panel);
    return firstChosen(panel);
}

QString saveFile(QWidget* parent, const QString& title, const QString& start, const QString& filters,
                 QFileDialog::Options options) {
    QFileDialog panel(parent, title, start, filters);
    panel.setOptions(options);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    listInInterfaceLanguage(panel);
    return firstChosen(panel);
}

}  // namespace nuvra::QtFilePanels
