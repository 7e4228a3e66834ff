#include "Views/Kit/QtFilePanels.h"

#include <QChildEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

#include "Views/Kit/InterfaceFileModel.h"
#include "Views/Kit/PanelFolders.h"
#include "Views/Kit/WindowSheets.h"

namespace nuvra::QtFilePanels {

namespace {

constexpr QSize kQtPanelSize(880, 540);

// Turns the labels of a message box the panel opens to plain text once the box is polished, which is before
// it is laid out and so before a label renders anything.
class PlainMessages : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildPolished) {
            if (auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child()))
                for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Qt's own default is the folder the program was started from.
QString startOrHome(const QString& start) { return start.isEmpty() ? panelStartFolder(nullptr) : start; }

QCoro::Task<QString> firstChosen(QFileDialog* panel) {
    QCoro::Task<QStringList> choosing = chosenBy(panel);
    const QStringList chosen = co_await choosing;
    co_return chosen.value(0);
}

}  // namespace

QCoro::Task<bool> acceptedBy(QDialog* panel) {
    const QPointer<QDialog> guard(panel);
    WindowSheets::presentIn(panel->parentWidget(), panel);
    SheetResult ending(panel);
    const int result = co_await ending;
    co_return guard&& result == QDialog::Accepted;
}

QCoro::Task<QStringList> chosenBy(QFileDialog* panel) {
    const QPointer<QFileDialog> guard(panel);
    QCoro::Task<bool> answering = acceptedBy(panel);
    const bool accepted = co_await answering;
    if (!guard) co_return QStringList();
    const QStringList chosen = accepted ? guard->selectedFiles() : QStringList();
    guard->deleteLater();
    co_return chosen;
}

void listInInterfaceLanguage(QFileDialog& panel) {
    // QFileDialog takes a proxy only while it draws the panel itself; the panel owns it either way.
    panel.setProxyModel(new InterfaceFileModel(&panel));
    showColumnsWhole(panel);
    showMessagesPlain(panel);
}

void showMessagesPlain(QFileDialog& panel) { panel.installEventFilter(new PlainMessages(&panel)); }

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

QCoro::Task<QString> openFile(QWidget* parent, const QString& title, const QString& filters,
                              QFileDialog::Options options, const QString& start) {
    auto* panel = new QFileDialog(parent, title, startOrHome(start), filters);
    panel->setOptions(options);
    panel->setFileMode(QFileDialog::ExistingFile);
    listInInterfaceLanguage(*panel);
    return firstChosen(panel);
}

QCoro::Task<QString> chooseFolder(QWidget* parent, const QString& title, const QString& start,
                                  QFileDialog::Options options, const QString& acceptLabel) {
    auto* panel = new QFileDialog(parent, title, startOrHome(start));
    panel->setOptions(options);
    panel->setFileMode(QFileDialog::Directory);
    if (!acceptLabel.isEmpty()) panel->setLabelText(QFileDialog::Accept, acceptLabel);
    listInInterfaceLanguage(*panel);
    return firstChosen(panel);
}

QCoro::Task<QString> saveFile(QWidget* parent, const QString& title, const QString& start, const QString& filters,
                              QFileDialog::Options options) {
    auto* panel = new QFileDialog(parent, title, start, filters);
    panel->setOptions(options);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    listInInterfaceLanguage(*panel);
    return firstChosen(panel);
}

}  // namespace nuvra::QtFilePanels
