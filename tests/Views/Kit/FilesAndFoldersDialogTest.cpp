#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "Views/Kit/FilesAndFoldersDialog.h"
#include "Views/support/FilePanelDriving.h"
#include "support/QtPrinters.h"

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
    static void select(FilesAndFoldersDialog& dialog, const QStringList& names) {
        testing::selectInPanel(dialog, names, 3);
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

// Fault: the name field's completion selects in the list what the typed text names, and the panel took that
// selection on Return, so a folder typed to be entered was chosen (and a typed path of the folder shown
// chose the folder itself). Return in the field enters a typed folder; a typed file is still taken.
TEST_F(FilesAndFoldersDialogTest, ReturnOnATypedFolderEntersIt) {
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("klasör/iç")));
    const QString inner = QDir(folder.path()).filePath(QStringLiteral("klasör"));
    const struct {
        const char* name;
        QString typed;
        QString shownAfter;  // empty: the panel was accepted
        QStringList chosen;
    } cases[] = {
        {"a folder's name", QStringLiteral("klasör"), inner, {}},
        {"a folder's name with a slash", QStringLiteral("klasör/"), inner, {}},
        {"a folder's path", inner, inner, {}},
        {"the shown folder's path", folder.path(), folder.path(), {}},
        {"a file's name", QStringLiteral("a.txt"), QString(), {QDir(folder.path()).filePath(QStringLiteral("a.txt"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilesAndFoldersDialog dialog(nullptr, QStringLiteral("Dosya Seç"));
        dialog.setDirectory(folder.path());
        // What a flow awaiting the panel reads when it says it finished.
        std::optional<QStringList> chosenAtFinish;
        QObject::connect(&dialog, &QDialog::finished, [&] { chosenAtFinish = dialog.chosenPaths(); });
        dialog.show();
        select(dialog, {});
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->insert(c.typed);  // as typed (keyClicks takes only ASCII)
        QTest::keyClick(name, Qt::Key_Return);
        if (c.shownAfter.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(chosenAtFinish, std::optional<QStringList>(c.chosen));
        } else {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(c.shownAfter).canonicalPath());
        }
        EXPECT_EQ(dialog.chosenPaths(), c.chosen);
    }
}

// Fault: several quoted names typed in the name field gave only the one the field's completion had selected
// in the list. Every typed name is taken, or the panel says which it could not find and stays open.
TEST_F(FilesAndFoldersDialogTest, EveryTypedNameIsTakenOrNamedAsMissing) {
    for (const char* name : {"c d.txt", "e.txt", "f.txt", "q\"r.txt"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto paths = [&](const QStringList& names) {
        QStringList result;
        for (const QString& name : names) result.append(QDir(folder.path()).filePath(name));
        result.sort();
        return result;
    };
    const QString elsewhere = QDir(folder.path()).filePath(QStringLiteral("klasör"));
    const auto notFound = [](const QString& typed, const QString& where) {
        return QStringLiteral("\"%1\" bulunamadı. Arandığı klasör: %2").arg(typed, where);
    };
    const struct {
        const char* name;
        QString typed;
        QStringList chosen;  // empty: the panel stays open
        QString alert;       // what its alert says
    } cases[] = {
        {"three files", QStringLiteral("\"a.txt\" \"b.txt\" \"e.txt\""), paths({"a.txt", "b.txt", "e.txt"}), {}},
        {"five names, one with a space, and a folder",
         QStringLiteral("\"a.txt\" \"b.txt\" \"c d.txt\" \"e.txt\" \"klasör\""),
         paths({"a.txt", "b.txt", "c d.txt", "e.txt", "klasör"}),
         {}},
        {"one file alone", QStringLiteral("e.txt"), paths({"e.txt"}), {}},
        // A quote in a name is part of it, typed alone or among quoted names.
        {"a name holding a quote", QStringLiteral("q\"r.txt"), paths({"q\"r.txt"}), {}},
        {"quoted names, one holding a quote",
         QStringLiteral("\"q\"r.txt\" \"e.txt\""),
         paths({"q\"r.txt", "e.txt"}),
         {}},
        {"one missing among them",
         QStringLiteral("\"a.txt\" \"yok.txt\" \"b.txt\""),
         {},
         notFound(QStringLiteral("yok.txt"), folder.path())},
        {"one missing alone", QStringLiteral("yok.txt"), {}, notFound(QStringLiteral("yok.txt"), folder.path())},
        // A path into another folder is named as typed, with the folder it was looked for in.
        {"a missing path into another folder",
         QStringLiteral("\"") + elsewhere + QStringLiteral("/yok.txt\""),
         {},
         notFound(elsewhere + QStringLiteral("/yok.txt"), elsewhere)},
        {"two missing",
         QStringLiteral("\"yok.txt\" \"klasör/yok.md\""),
         {},
         notFound(QStringLiteral("yok.txt"), folder.path()) + u'\n' +
             notFound(QStringLiteral("klasör/yok.md"), elsewhere)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.show();
        auto* dialog = new FilesAndFoldersDialog(&window, QStringLiteral("Dosya Seç"));
        dialog->setDirectory(folder.path());
        dialog->show();
        testing::typeInPanel(*dialog, c.typed);
        if (!c.chosen.isEmpty()) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            QStringList chosen = dialog->chosenPaths();
            chosen.sort();
            EXPECT_EQ(chosen, c.chosen);
        } else {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            auto* alert = dialog->findChild<QMessageBox*>(QStringLiteral("alertSheet"));
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->informativeText(), c.alert);
            EXPECT_TRUE(dialog->chosenPaths().isEmpty());
        }
        delete dialog;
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
