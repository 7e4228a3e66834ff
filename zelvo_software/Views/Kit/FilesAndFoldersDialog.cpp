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
#include <QRegularExpression>
#include <algorithm>

#include "Core/Localization.h"
#include "Views/Kit/PanelFolders.h"
#include "Views/Kit/QtFilePanels.h"
#include "Views/Kit/SheetPresenter.h"

namespace nuvra {

FilesAndFoldersDialog::FilesAndFoldersDialog(QWidget* parent, const QString& title, const QString& filter,
                                             const QString& start)
    : QFileDialog(parent, title, start.isEmpty() ? panelStartFolder(nullptr) : start, filter) {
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

QStringList FilesAndFoldersDialog::selectedPaths(bool anyFolder) const {
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    if (!list || !list->selectionModel()) return {};
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    QStringList paths;
    for (const QModelIndex& row : rows) {
        // Only what the list shows: the panel's own reading of a name that holds a quote selects the folder.
        if (anyFolder ? row == list->rootIndex() : row.parent() != list->rootIndex()) continue;
        const QString path = row.data(QFileSystemModel::FilePathRole).toString();
        if (!path.isEmpty() && !paths.contains(path)) paths.append(path);
    }
    return paths;
}

QList<FilesAndFoldersDialog::TypedName> FilesAndFoldersDialog::typedNames() const {
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = field ? field->text() : QString();
    // Relative to the folder of what the list selected as the text was typed: a typed path selects its file
    // and leaves only its name in the field, before the panel's folder follows.
    const QStringList selection = selectedPaths(true);
    const QDir folder(selection.isEmpty() ? directory().absolutePath() : QFileInfo(selection.first()).absolutePath());
    // The panel writes the files of the selection, several as "a" "b", whatever quotes their names hold.
    QStringList selectedFiles;
    QStringList quotedFiles;
    for (const QString& path : selection) {
        if (QFileInfo(path).isDir()) continue;
        selectedFiles.append(QFileInfo(path).fileName());
        quotedFiles.append(u'"' + selectedFiles.last() + u'"');
    }
    QStringList names;
    const QString listed = text.trimmed();
    if (selectedFiles.size() > 1 && listed == quotedFiles.join(u' ')) {
        names = selectedFiles;
    } else if (listed.size() > 1 && listed.startsWith(u'"') && listed.endsWith(u'"') &&
               !QFileInfo::exists(folder.absoluteFilePath(text))) {
        // "a" "b" "c": split where a quote ends one name and, after spaces, another quote starts the next.
        static const QRegularExpression separator(QStringLiteral("\"\\s+\""));
        names = listed.mid(1, listed.size() - 2).split(separator);
    } else if (!text.isEmpty()) {
        names.append(text);
    }
    QList<TypedName> typed;
    for (const QString& name : names) {
        const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
        if (!name.isEmpty() &&
            std::none_of(typed.begin(), typed.end(), [&](const TypedName& t) { return t.path == path; }))
            typed.append({name, path});
    }
    return typed;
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
    const QList<TypedName> names = typedNames();
    const QStringList selection = selectedPaths();
    const bool typed =
        sender() == findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) ||
        std::any_of(names.begin(), names.end(), [&](const TypedName& name) { return !selection.contains(name.path); });
    if (typed) {
        if (m_missingAlert) return;  // the typed names are being answered already
        QStringList missing;
        for (const TypedName& name : names)
            if (!QFileInfo::exists(name.path))
                missing.append(localizedFormat("\"%@\" bulunamadı. Arandığı klasör: %@", name.typed,
                                               QDir::toNativeSeparators(QFileInfo(name.path).absolutePath())));
        if (!missing.isEmpty()) {
            m_missingAlert = presentAlertSheet(this, windowTitle(), missing.join(u'\n'));
            return;
        }
        // Taken here rather than by the panel, which would split a name holding a quote and answer what it
        // could not find in a message of its own: a folder typed alone is entered, anything else is taken.
        if (names.size() == 1 && QFileInfo(names.front().path).isDir()) {
            setDirectory(names.front().path);
            if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) field->clear();
            return;
        }
        if (!names.isEmpty()) {
            m_chosen.clear();
            for (const TypedName& name : names) m_chosen.append(name.path);
            QDialog::accept();
            return;
        }
    }
    const QStringList paths = typed ? QStringList() : selection;
    if (paths.isEmpty()) {
        // Nothing named: the panel's own handling (done() keeps what it takes).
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

QCoro::Task<QStringList> FilesAndFoldersDialog::choose(QWidget* parent, const QString& title, const QString& filter,
                                                       const QString& start) {
    const QPointer<FilesAndFoldersDialog> dialog = new FilesAndFoldersDialog(parent, title, filter, start);
    QCoro::Task<bool> answering = QtFilePanels::acceptedBy(dialog);
    const bool accepted = co_await answering;
    if (!dialog) co_return QStringList();
    const QStringList chosen = accepted ? dialog->chosenPaths() : QStringList();
    dialog->deleteLater();
    co_return chosen;
}

}  // namespace nuvra
