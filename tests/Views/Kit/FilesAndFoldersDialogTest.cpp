#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "Views/Kit/FilesAndFoldersDialog.h"

namespace nuvra {
namespace {

class FilesAndFoldersDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("klasör")));
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
    // Selects the named entries in the panel's list, as clicks with Ctrl held would.
    static void select(FilesAndFoldersDialog& dialog, const QStringList& names) {
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        const QModelIndex root = list->rootIndex();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(root) == 3; }, 10000));
        list->selectionModel()->clearSelection();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            const QModelIndex index = list->model()->index(row, 0, root);
            if (names.contains(index.data().toString()))
                list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QTemporaryDir folder;
};

TEST_F(FilesAndFoldersDialogTest, TakesFilesAndFoldersChosenTogether) {
    const struct {
        const char* name;
        QStringList selected;
        QStringList expected;
    } cases[] = {
        {"a folder and a file",
         {QStringLiteral("klasör"), QStringLiteral("b.txt")},
         {QStringLiteral("klasör"), QStringLiteral("b.txt")}},
        {"a folder alone", {QStringLiteral("klasör")}, {QStringLiteral("klasör")}},
        {"two files",
         {QStringLiteral("a.txt"), QStringLiteral("b.txt")},
         {QStringLiteral("a.txt"), QStringLiteral("b.txt")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilesAndFoldersDialog dialog(nullptr, QStringLiteral("Dosya Seç"));
        dialog.setDirectory(folder.path());
        dialog.show();
        select(dialog, c.selected);
        QPushButton* open =
            dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
        EXPECT_TRUE(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        QStringList expected;
        for (const QString& name : c.expected) expected.append(QDir(folder.path()).filePath(name));
        QStringList chosen = dialog.chosenPaths();
        chosen.sort();
        expected.sort();
        EXPECT_EQ(chosen, expected);
    }
}

TEST_F(FilesAndFoldersDialogTest, CancellingChoosesNothing) {
    FilesAndFoldersDialog dialog(nullptr, QStringLiteral("Dosya Seç"));
    dialog.setDirectory(folder.path());
    dialog.show();
    select(dialog, {QStringLiteral("klasör")});
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.chosenPaths().isEmpty());
}

}  // namespace
}  // namespace nuvra
