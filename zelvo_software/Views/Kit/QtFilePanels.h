#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

namespace nuvra::QtFilePanels {

// Has a panel that Qt draws itself list its files in the interface language (InterfaceFileModel); the
// desktop's own panel speaks the desktop's and is left as it is. Call once the panel's options are set.
// It also shows the panel's columns whole (showColumnsWhole).
void listInInterfaceLanguage(QFileDialog& panel);
// Sizes a panel that Qt draws itself so that its detail list shows sizes, kinds and dates uncut.
void showColumnsWhole(QFileDialog& panel);

// The panels the views open, as QFileDialog's static functions open them, listing in the interface
// language; each returns an empty path when the person cancels.
QString openFile(QWidget* parent, const QString& title, const QString& filters, QFileDialog::Options options);
// `acceptLabel`, when given, names the accept button (a grant reads "Erişim Ver", not "Seç").
QString chooseFolder(QWidget* parent, const QString& title, const QString& start, QFileDialog::Options options,
                     const QString& acceptLabel = {});
// `start` is a folder, or the proposed file in its folder.
QString saveFile(QWidget* parent, const QString& title, const QString& start, const QString& filters,
                 QFileDialog::Options options);

}  // namespace nuvra::QtFilePanels
