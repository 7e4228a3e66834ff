#pragma once

#include <QCoroTask>
#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

namespace nuvra::QtFilePanels {

// Has a panel that Qt draws itself list its files in the interface language (InterfaceFileModel); the
// desktop's own panel speaks the desktop's and is left as it is. Call once the panel's options are set.
// It also shows the panel's columns whole (showColumnsWhole) and its own messages plain (showMessagesPlain).
void listInInterfaceLanguage(QFileDialog& panel);
// The panel answers a name it cannot find, a replacement or a deletion in message boxes of its own, whose
// labels would read the name as markup: each shows its text as it is.
void showMessagesPlain(QFileDialog& panel);
// Sizes a panel that Qt draws itself so that its detail list shows sizes, kinds and dates uncut.
void showColumnsWhole(QFileDialog& panel);

// Opens `panel` window-modal with open(), tracked in its window's sheets so that the lock closes it;
// true once it is accepted, false when it is cancelled, closed by the lock or destroyed.
QCoro::Task<bool> acceptedBy(QDialog* panel);
// Opens `panel` (made on the heap, parented to the window it belongs to) window-modal with open(), tracked
// in its window's sheets so that the lock closes it, and resolves with what it chose once it finishes:
// nothing when it was cancelled, closed by the lock, or destroyed. The panel is deleted afterwards.
QCoro::Task<QStringList> chosenBy(QFileDialog* panel);

// The panels the views open, as QFileDialog's static functions set them up, listing in the interface
// language; each resolves with an empty path when the person cancels or the lock closes the panel. Each
// opens at `start`; without one, at the home folder (panelStartFolder).
QCoro::Task<QString> openFile(QWidget* parent, const QString& title, const QString& filters,
                              QFileDialog::Options options, const QString& start = {});
// `acceptLabel`, when given, names the accept button (a grant reads "Erişim Ver", not "Seç").
QCoro::Task<QString> chooseFolder(QWidget* parent, const QString& title, const QString& start,
                                  QFileDialog::Options options, const QString& acceptLabel = {});
// `start` is a folder, or the proposed file in its folder.
QCoro::Task<QString> saveFile(QWidget* parent, const QString& title, const QString& start, const QString& filters,
                              QFileDialog::Options options);

}  // namespace nuvra::QtFilePanels
