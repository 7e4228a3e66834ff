#pragma once

// Drives a file panel Qt draws itself as a person does: clicks in its list, text typed in its name field.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace nuvra::testing {

// Selects the named entries in the panel's list, as clicks with Ctrl held would, once it lists `rows`. A
// click takes the focus from the name field: the panel then writes the selected files into the field.
inline void selectInPanel(QFileDialog& panel, const QStringList& names, int rows) {
    auto* list = panel.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    const QModelIndex root = list->rootIndex();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(root) == rows; }, 60'000));
    if (auto* field = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) field->clearFocus();
    list->selectionModel()->clearSelection();
    for (int row = 0; row < list->model()->rowCount(root); ++row) {
        const QModelIndex index = list->model()->index(row, 0, root);
        if (names.contains(index.data().toString()))
            list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Types `text` into the focused name field of the active panel, which the panel leaves as it is, and
// presses Return.
inline void typeInPanel(QFileDialog& panel, const QString& text) {
    auto* field = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    QApplication::setActiveWindow(&panel);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->insert(text);  // as typed (keyClicks takes only ASCII)
    QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace nuvra::testing
