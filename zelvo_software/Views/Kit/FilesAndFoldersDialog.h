#pragma once

#include <QCoroTask>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>

namespace nuvra {

// An open panel that takes files and folders together, several at once: "Aç" takes whatever is
// selected (a double click still enters a folder, and so does Return on a folder typed in the name
// field). Qt's widget-based panel, since the desktop's own panels choose either files or folders.
class FilesAndFoldersDialog : public QFileDialog {
    Q_OBJECT
public:
    // Opens at `start`; without one, at the home folder.
    FilesAndFoldersDialog(QWidget* parent, const QString& title, const QString& filter = {}, const QString& start = {});

    // The chosen items, absolute, in no particular order; empty until accepted.
    QStringList chosenPaths() const { return m_chosen; }
    // Opens the panel as a sheet of `parent`'s window; the chosen items, or none when cancelled or closed
    // by the lock.
    static QCoro::Task<QStringList> choose(QWidget* parent, const QString& title, const QString& filter = {},
                                           const QString& start = {});

    void accept() override;
    void done(int result) override;

private:
    // A name as typed in the name field, and the item it names.
    struct TypedName {
        QString typed;
        QString path;  // absolute
    };
    // What the list selected: only the rows it shows, or, for `anyFolder`, rows the panel selected in a folder
    // it has yet to follow too (a typed path selects its file there first); never the shown folder itself.
    QStringList selectedPaths(bool anyFolder = false) const;
    // The names typed in the name field: each "quoted" one of a list, or the whole text. A name may hold a
    // quote itself: the list's own selection reads as its names, and a whole text that names an item is one.
    QList<TypedName> typedNames() const;
    void allowAcceptingSelection();

    QStringList m_chosen;
    QPointer<QDialog> m_missingAlert;
};

}  // namespace nuvra
