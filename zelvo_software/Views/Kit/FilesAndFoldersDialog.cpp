#include "Views/Kit/FilesAndFoldersDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "Core/Localization.h"
#include "Views/Kit/QtFilePanels.h"
#include "Views/Kit/SheetPresenter.h"

namespace nuvra {

FilesAndFoldersDialog::FilesAndFoldersDialog(QWidget* parent, const QString& title, const QString& filter)
    : QFileDialog(parent, title, QString(), filter) {
    setObjectName(QStringLiteral("filesAndFoldersDialog"));
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    // Before the selection is watched: the proxy brings a selection model of its own.
    QtFilePanels::listInInterfaceLanguage(*this);
    // After the panel's own handler, which greys "Aç" out for a selection that holds a folder.
    if (auto* list = findChild<QListView*>(QStringLiteral("listView")); list && list->selectionModel()) {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &FilesAndFoldersDialog::allowAcceptingSelection);
    }
}

QStringList FilesAndFoldersDialog::selectedPaths() const {
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    if (!list || !list->selectionModel()) return {};
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    QStringList paths;
    for (const QModelIndex& row : rows) {
        const QString path = row.data(QFileSystemModel::FilePathRole).toString();
        if (!path.isEmpty() && !paths.contains(path)) paths.append(path);
    }
    return paths;
}

QStringList FilesAndFoldersDialog::typedPaths() const {
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = field ? field->text() : QString();
    QStringList names;
    if (!text.contains(u'"')) {
        if (!text.isEmpty()) names.append(text);
    } else {
        // "a" "b" "c": every odd piece between the quotes is a name.
        const QStringList pieces = text.split(u'"');
        for (qsizetype i = 1; i < pieces.size(); i += 2)
            if (!pieces[i].isEmpty()) names.append(pieces[i]);
    }
    // Relative to the folder of what the list selected as the text was typed: a typed path selects its file
    // and leaves only its name in the field, before the panel's folder follows.
    const QStringList selection = selectedPaths();
    const QDir folder(selection.isEmpty() ? directory().absolutePath() : QFileInfo(selection.first()).absolutePath());
    QStringList paths;
    for (const QString& name : names) {
        const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
        if (!paths.contains(path)) paths.append(path);
    }
    return paths;
}

void FilesAndFoldersDialog::allowAcceptingSelection() {
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (open && !selectedPaths().isEmpty()) open->setEnabled(true);
}

void FilesAndFoldersDialog::accept() {
    // Return in the name field is about the typed name or path, even where the field's completion has
    // selected in the list what the text names: that selection is not the person's choice.
    // Return also reaches here a second time through the default button: names the selection does not hold
    // are typed too.
    const QStringList names = typedPaths();
    const QStringList selection = selectedPaths();
    const bool typed = sender() == findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) ||
                       std::any_of(names.begin(), names.end(), [&](const QString& name) { return !selection.contains(name); });
    if (typed) {
        if (m_missingAlert) return;  // the typed names are being answered already
        QStringList missing;
        for (const QString& path : names)
            if (!QFileInfo::exists(path)) missing.append(QFileInfo(path).fileName());
        if (!missing.isEmpty()) {
            m_missingAlert = presentAlertSheet(
                this, windowTitle(), localizedFormat("Yazılan şu adlar bu klasörde bulunamadı: %@", missing.join(u", ")));
            return;
        }
        // Several names are taken together, files and folders alike; the panel enters one folder typed alone.
        if (names.size() > 1) {
            m_chosen = names;
            QDialog::accept();
            return;
        }
    }
    const QStringList paths = typed ? QStringList() : selection;
    if (paths.isEmpty()) {
        // The panel's own handling: a typed folder is entered, typed files are taken (done() keeps them).
        m_chosen.clear();
        QFileDialog::accept();
        return;
    }
    m_chosen = paths;
    QDialog::accept();
}

void FilesAndFoldersDialog::done(int result) {
    // Kept before the panel says it finished: whoever awaits it reads them then.
    if (result == QDialog::Accepted && m_chosen.isEmpty()) m_chosen = selectedFiles();
    QFileDialog::done(result);
}

QCoro::Task<QStringList> FilesAndFoldersDialog::choose(QWidget* parent, const QString& title, const QString& filter) {
    const QPointer<FilesAndFoldersDialog> dialog = new FilesAndFoldersDialog(parent, title, filter);
    QCoro::Task<bool> answering = QtFilePanels::acceptedBy(dialog);
    const bool accepted = co_await answering;
    if (!dialog) co_return QStringList();
    const QStringList chosen = accepted ? dialog->chosenPaths() : QStringList();
    dialog->deleteLater();
    co_return chosen;
}

}  // namespace nuvra
