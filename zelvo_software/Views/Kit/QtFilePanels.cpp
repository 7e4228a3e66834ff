#include "Views/Kit/QtFilePanels.h"

#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include "Views/Kit/InterfaceFileModel.h"

namespace nuvra::QtFilePanels {

namespace {

constexpr QSize kQtPanelSize(880, 540);

QString firstChosen(QFileDialog& panel) {
    if (panel.exec() != QDialog::Accepted) return {};
    return panel.selectedFiles().value(0);
}

}  // namespace

void listInInterfaceLanguage(QFileDialog& panel) {
    // QFileDialog takes a proxy only while it draws the panel itself; the panel owns it either way.
    panel.setProxyModel(new InterfaceFileModel(&panel));
    showColumnsWhole(panel);
}

void showColumnsWhole(QFileDialog& panel) {
    auto* view = panel.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || view->header()->count() == 0) return;  // the desktop's own panel
    // Size, kind and date as wide as what they list; the name takes the rest of the width.
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Qt opens it at a size where the name alone fills the list; give it room for its columns.
    QSize size = kQtPanelSize;
    if (const QScreen* screen = panel.screen()) size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    panel.resize(size.expandedTo(panel.minimumSizeHint()));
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
