/*
 * Drives Qt's own file panels through SystemFileDialogs and FileDialogPanels and checks what they
 * list, where they open, how wide their columns are and what they hand back. Opening a panel this
 * way blocks until it is dismissed, so the helpers queue a zero-delay timer before they call the
 * opening function: the timer fires inside the panel's event loop, finds the modal panel, reads or
 * answers it and closes it, and the call returns. The last test awaits its panel in a coroutine
 * and needs no timer. The fixture supplies a temporary folder of known contents and restores the
 * default locale.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <optional>

#include "Core/SettingsStore.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Wizard/WizardPanels.h"
#include "support/EnglishStringTable.h"

namespace nuvra {
namespace {

// One row of the detail view without its name, which is the key of the map that holds the rows. An
// item of three empty strings is also what a lookup gives for a name that was not listed.
struct ListedItem {
    QString size;
    QString kind;
    QString date;

    friend bool operator==(const ListedItem&, const ListedItem&) = default;
    // Lets a failed EXPECT_EQ print the row. The quotes keep an empty size visible: a folder reads
    // "" "Klasör" "14 Ara 2026 17:05".
    friend std::ostream& operator<<(std::ostream& out, const ListedItem& item) {
        return out << '"' << item.size.toStdString() << "\" \"" << item.kind.toStdString() << "\" \""
                   << item.date.toStdString() << '"';
    }
};

// Sets a file's or a folder's modification time (QFile can set it only on a file it opened).
bool setModified(const QString& path, const QDateTime& when) {
    // utimensat takes the access time first and the modification time second. Both get the same
    // whole second, so any fraction in `when` is dropped.
    const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    // The encoded name is a temporary that lives until the call returns, which is why its pointer
    // goes straight into the call. AT_FDCWD matters for relative paths only.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The file panel modal now, once it shows; with none, whatever else is modal is closed so the test goes on.
QFileDialog* awaitFilePanel() {
    // The cast gives null both for no modal widget and for one of another type, so the wait keeps
    // processing events until a file panel is the modal one or 60 seconds pass. The panel stays
    // its opener's: callers drive and dismiss it but don't delete it.
    QFileDialog* panel = nullptr;
    (void)QTest::qWaitFor(
        [&] { return (panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; }, 60'000);
    if (!panel)
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
    return panel;
}

// What the panel that `open` shows lists in its detail view for `folder`, read once the folder is
// listed with its dates; the panel is then cancelled.
QMap<QString, ListedItem> listedByPanel(const std::function<void()>& open, const QString& folder, int expectedRows) {
    QMap<QString, ListedItem> listed;
    // Queued before open() because that call does not return while the panel shows. The callback
    // can capture the locals by reference since it runs within that call.
    QTimer::singleShot(0, [&] {
        QFileDialog* panel = awaitFilePanel();
        if (!panel) return;
        // Several panels are opened without a starting folder, so each is moved to the folder
        // under test before it is read.
        panel->setDirectory(folder);
        panel->setViewMode(QFileDialog::Detail);
        // The lookup goes by the object name inside Qt's widget panel, so it works only when Qt
        // draws the panel itself.
        auto* view = panel->findChild<QTreeView*>(QStringLiteral("treeView"));
        // Rows are counted below the view's root index, the folder shown. The columns are 0 for
        // the name, 1 for the size, 2 for the kind and 3 for the date.
        const auto text = [&](int row, int column) {
            return view->model()->index(row, column, view->rootIndex()).data().toString();
        };
        (void)QTest::qWaitFor(
            [&] {
                // Qt's file model gathers a folder's entries in the background, so rows can appear
                // before their details. The size is not waited for, because a folder's stays empty
                // and the wait would then run to its limit.
                if (view->model()->rowCount(view->rootIndex()) != expectedRows) return false;
                for (int row = 0; row < expectedRows; ++row)
                    if (text(row, 3).isEmpty() || text(row, 2).isEmpty()) return false;
                return true;
            },
            60'000);
        // Also reached when the wait times out: whatever is listed by then is returned, and the
        // caller's comparison shows how it differs.
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            listed.insert(text(row, 0), {text(row, 1), text(row, 2), text(row, 3)});
        // Ends the panel's event loop, without which open() below would never return.
        panel->reject();
    });
    open();
    return listed;
}

// Answers the next panel as a person typing a path and pressing Return would.
void answerPanel(const QString& path) {
    // The path is captured by value because this function returns before the timer fires; the
    // caller opens the panel afterwards.
    QTimer::singleShot(0, [path] {
        QFileDialog* panel = awaitFilePanel();
        auto* name = panel ? panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        // Without the name field nothing can be typed, so the panel is cancelled to keep the
        // opening call from waiting for ever.
        if (!name) {
            if (panel) panel->reject();
            return;
        }
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        // Still visible means that Return did not accept the path. Cancelling turns that into a
        // wrong answer in the caller instead of a hang.
        if (panel->isVisible()) panel->reject();
    });
}

// Gives each test a fresh folder that holds the subfolder "Belgeler" and the 5000-byte file
// "not.txt", both with the same modification time. A folder-only panel therefore lists one row and
// the others two.
class QtFilePanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("Belgeler")));
        QFile note(m_folder.filePath(QStringLiteral("not.txt")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write(QByteArray(5000, 'a'));
        // Closed before the dates are set, since buffered bytes written later would move the
        // modification time again.
        note.close();
        for (const char* name : {"Belgeler", "not.txt"})
            ASSERT_TRUE(setModified(m_folder.filePath(QString::fromLatin1(name)), m_modified));
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

    QTemporaryDir m_folder;
    // An afternoon hour tells the 24-hour form from the 12-hour one (17:05 against 5:05 PM), and
    // day 14 cannot be taken for a month. Local time keeps the expected texts the same in every
    // time zone.
    const QDateTime m_modified{QDate(2026, 12, 14), QTime(17, 5), Qt::LocalTime};
    // A default-constructed QLocale is the default at that moment, so this holds the locale from
    // before the test body changes it.
    const QLocale m_locale;
};

// Qt draws the panels itself here, as on a desktop without its own: the system's locale (the test
// machine's is C) and Qt's English must not show through in either interface language.
TEST_F(QtFilePanelsTest, EveryPanelListsKindsSizesAndDatesInTheInterfaceLanguage) {
    SystemFileDialogs views(false);
    FileDialogPanels wizard(true);
    const QString folder = m_folder.path();
    // The functions capture the dialogs and the folder by reference, so those are declared first.
    // waitFor runs an event loop until the task resolves, which makes each opening a blocking
    // call.
    const struct {
        const char* name;
        std::function<void()> open;
        bool foldersOnly;
    } panels[] = {
        {"open a vault", [&] { QCoro::waitFor(views.openFile(nullptr, QStringLiteral("Kasa Aç"), QString())); }, false},
        {"files and folders", [&] { QCoro::waitFor(views.openFiles(nullptr, QStringLiteral("Dosya Seç"), QString())); },
         false},
        {"a folder",
         [&] { QCoro::waitFor(views.chooseFolderStartingAt(nullptr, QStringLiteral("Klasör"), folder, QString())); },
         true},
        {"save",
         [&] {
             QCoro::waitFor(views.saveFile(nullptr, QStringLiteral("Kaydet"), QStringLiteral("rapor.md"), QString()));
         },
         false},
        {"the wizard's file",
         [&] { QCoro::waitFor(wizard.openItems(nullptr, QStringLiteral("Görsel"), false, false, QString())); }, false},
        {"the wizard's folder", [&] { QCoro::waitFor(wizard.chooseFolder(nullptr, QStringLiteral("Klasör"))); }, true},
        {"the wizard's destination",
         [&] { QCoro::waitFor(wizard.saveFile(nullptr, QStringLiteral("Kasa"), folder + QStringLiteral("/kasa.nv"))); },
         false},
    };
    const struct {
        const char* name;
        QLocale locale;
        bool english;
        ListedItem file;
        ListedItem subfolder;
    } languages[] = {
        {"Turkish", QLocale(QLocale::Turkish, QLocale::Turkey), false,
         {"5 KB", "düz metin belgesi", "14 Ara 2026 17:05"}, {"", "Klasör", "14 Ara 2026 17:05"}},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), true,
         {"5 KB", "plain text document", "Dec 14, 2026 at 5:05 PM"}, {"", "Folder", "Dec 14, 2026 at 5:05 PM"}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        QLocale::setDefault(language.locale);
        // Built anew in each English round and destroyed at its end, so the Turkish round runs
        // without the table.
        std::optional<EnglishStringTable> english;
        if (language.english) english.emplace();
        for (const auto& panel : panels) {
            SCOPED_TRACE(panel.name);
            // The row count has to match what the panel can show: waiting for two rows in a
            // folder-only panel would use up the whole 60 seconds.
            const QMap<QString, ListedItem> listed = listedByPanel(panel.open, folder, panel.foldersOnly ? 1 : 2);
            // Looked up by name, so the panel's sort order does not matter. A missing row compares
            // as three empty strings and fails here.
            EXPECT_EQ(listed.value(QStringLiteral("Belgeler")), language.subfolder);
            if (!panel.foldersOnly) EXPECT_EQ(listed.value(QStringLiteral("not.txt")), language.file);
        }
    }
}

// The list in the interface language leaves choosing as it was: each panel hands back what was typed.
TEST_F(QtFilePanelsTest, EveryPanelStillHandsBackTheChosenPath) {
    SystemFileDialogs views(false);
    FileDialogPanels wizard(true);
    const QDir folder(m_folder.path());
    const QString note = folder.filePath(QStringLiteral("not.txt"));
    const QString subfolder = folder.filePath(QStringLiteral("Belgeler"));
    // A cancelled panel comes back as an empty string, through value_or or value(0) on an empty
    // list, and so never equals one of the answers. The two save answers name files that don't
    // exist yet, which keeps Qt from asking about overwriting.
    const struct {
        const char* name;
        QString answer;
        std::function<QString()> open;
    } panels[] = {
        {"open a vault", note,
         [&] {
             return QCoro::waitFor(views.openFile(nullptr, QStringLiteral("Kasa Aç"), QString())).value_or(QString());
         }},
        {"a folder", subfolder,
         [&] {
             return QCoro::waitFor(
                        views.chooseFolderStartingAt(nullptr, QStringLiteral("Klasör"), folder.path(), QString()))
                 .value_or("");
         }},
        {"save", folder.filePath(QStringLiteral("rapor.md")),
         [&] {
             return QCoro::waitFor(views.saveFile(nullptr, QStringLiteral("Kaydet"), QString(), QString()))
                 .value_or("");
         }},
        {"the wizard's file", note,
         [&] {
             return QCoro::waitFor(wizard.openItems(nullptr, QStringLiteral("Görsel"), false, false, QString()))
                 .value(0);
         }},
        {"the wizard's folder", subfolder,
         [&] { return QCoro::waitFor(wizard.chooseFolder(nullptr, QStringLiteral("Klasör"))).value_or(QString()); }},
        {"the wizard's destination", folder.filePath(QStringLiteral("kasa.nv")),
         [&] {
             return QCoro::waitFor(wizard.saveFile(nullptr, QStringLiteral("Kasa"), folder.path())).value_or(QString());
         }},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.name);
        // Must come before open(), which blocks until the queued answer has been given.
        answerPanel(panel.answer);
        EXPECT_EQ(panel.open(), panel.answer);
    }
}

// Where a panel opens, and, when `answer` is given, the panel answered with it as a person types it; else
// cancelled.
QString openedAt(const std::function<void()>& open, const QString& answer) {
    // Stays null when no panel shows, so a panel that never came up fails the comparison with a
    // real folder.
    QString at;
    QTimer::singleShot(0, [&] {
        QFileDialog* panel = awaitFilePanel();
        if (!panel) return;
        // Read before anything is typed, since accepting a path can change the panel's directory.
        at = panel->directory().absolutePath();
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!answer.isEmpty() && name) {
            name->setText(answer);
            QTest::keyClick(name, Qt::Key_Return);
        }
        if (panel->isVisible()) panel->reject();
    });
    open();
    return at;
}

// A panel whose caller names no place opens at the home folder, not in the folder the program was started
// from; once the person chose something in one, the next opens in that item's folder, whichever panel it is,
// also after a restart (the settings store keeps it), and at home again when that folder is gone.
TEST_F(QtFilePanelsTest, APanelOpensWhereThePersonLastChoseElseAtHome) {
    const QDir folder(m_folder.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("ev")) && folder.mkpath(QStringLiteral("başlangıç")) &&
                folder.mkpath(QStringLiteral("Belgeler/Eski")));
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedCurrent = QDir::currentPath();
    // Qt takes the home folder from HOME on Unix. It is set to a folder other than the current one
    // below, so opening in the wrong one of the two gives a different path.
    qputenv("HOME", QFile::encodeName(folder.filePath(QStringLiteral("ev"))));
    ASSERT_TRUE(QDir::setCurrent(folder.filePath(QStringLiteral("başlangıç"))));
    const QString home = folder.filePath(QStringLiteral("ev"));
    const QString note = folder.filePath(QStringLiteral("not.txt"));
    const QString settingsFile = folder.filePath(QStringLiteral("ayarlar.json"));
    // The opening functions take the dialogs as parameters because these are rebuilt for every
    // settings store. For a chosen file the kept folder is the one that holds it; for a chosen
    // folder it is the parent, so "Belgeler/Eski" keeps "Belgeler".
    struct Panel {
        const char* name;
        QString answer;  // chosen in the panel's first showing
        QString keptFolder;
        std::function<void(SystemFileDialogs&, FileDialogPanels&)> open;
    };
    const Panel panels[] = {
        {"open a vault", note, folder.path(),
         [](SystemFileDialogs& v, FileDialogPanels&) {
             QCoro::waitFor(v.openFile(nullptr, QStringLiteral("Kasa Aç"), QString()));
         }},
        {"files and folders", note, folder.path(),
         [](SystemFileDialogs& v, FileDialogPanels&) {
             QCoro::waitFor(v.openFiles(nullptr, QStringLiteral("Dosya Seç"), QString()));
         }},
        {"a folder", folder.filePath(QStringLiteral("Belgeler/Eski")), folder.filePath(QStringLiteral("Belgeler")),
         [](SystemFileDialogs& v, FileDialogPanels&) {
             QCoro::waitFor(v.chooseFolder(nullptr, QStringLiteral("Klasör")));
         }},
        {"save", folder.filePath(QStringLiteral("rapor.md")), folder.path(),
         [](SystemFileDialogs& v, FileDialogPanels&) {
             QCoro::waitFor(v.saveFile(nullptr, QStringLiteral("Kaydet"), QStringLiteral("rapor.md"), QString()));
         }},
        {"the wizard's file", note, folder.path(),
         [](SystemFileDialogs&, FileDialogPanels& w) {
             QCoro::waitFor(w.openItems(nullptr, QStringLiteral("Görsel"), false, false, QString()));
         }},
        {"the wizard's files and folders", note, folder.path(),
         [](SystemFileDialogs&, FileDialogPanels& w) {
             QCoro::waitFor(w.openItems(nullptr, QStringLiteral("Dosya Ekle"), true, true, QString()));
         }},
        {"the wizard's folder", folder.filePath(QStringLiteral("Belgeler/Eski")),
         folder.filePath(QStringLiteral("Belgeler")),
         [](SystemFileDialogs&, FileDialogPanels& w) {
             QCoro::waitFor(w.chooseFolder(nullptr, QStringLiteral("Klasör")));
         }},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        // Each round starts with nothing remembered, or the first panel would open at the previous
        // round's folder instead of at home. In the first round there is no file to remove, so the
        // result is not checked.
        QFile::remove(settingsFile);
        {
            // Declared before the dialogs that hold a pointer to it, so it is destroyed after
            // them. The block ends all three before the file is read again, as leaving the program
            // would.
            SettingsStore store(settingsFile);
            SystemFileDialogs views(false, &store);
            FileDialogPanels wizard(true, &store);
            EXPECT_EQ(openedAt([&] { panel.open(views, wizard); }, panel.answer), home) << "the first panel";
            // The empty answer cancels this panel. That must leave the kept folder as it was,
            // because the checks after the restart still expect it.
            EXPECT_EQ(openedAt([&] { panel.open(views, wizard); }, QString()), panel.keptFolder) << "the next";
            ASSERT_TRUE(store.synchronize());
        }
        // A second store on the same file stands for the restart. All 7 panels are opened on it
        // for each of the 7 choices, 49 openings in all, so a place chosen in one is checked in
        // every other.
        SettingsStore store(settingsFile);
        SystemFileDialogs views(false, &store);
        FileDialogPanels wizard(true, &store);
        for (const Panel& other : panels)
            EXPECT_EQ(openedAt([&] { other.open(views, wizard); }, QString()), panel.keptFolder)
                << other.name << ", after a restart";
    }
    // Its folder gone: at home.
    ASSERT_TRUE(QDir(folder.filePath(QStringLiteral("Belgeler"))).removeRecursively());
    // The file still holds the last round's choice, "Belgeler/Eski", whose kept folder "Belgeler"
    // was just removed. This check depends on the table ending with a panel that keeps that
    // folder.
    SettingsStore store(settingsFile);
    SystemFileDialogs views(false, &store);
    EXPECT_EQ(
        openedAt([&] { QCoro::waitFor(views.openFile(nullptr, QStringLiteral("Kasa Aç"), QString())); }, QString()),
        home);
    EXPECT_TRUE(QDir::setCurrent(savedCurrent));
    qputenv("HOME", savedHome);
}

// At the size it opens at, Qt's panel shows each listed size, kind and date uncut, and leaves the names
// room, in either language.
TEST_F(QtFilePanelsTest, ThePanelOpensWideEnoughForItsColumns) {
    SystemFileDialogs views(false);
    FileDialogPanels wizard(true);
    const QString folder = m_folder.path();
    const struct {
        const char* name;
        std::function<void()> open;
    } panels[] = {
        {"open a vault", [&] { QCoro::waitFor(views.openFile(nullptr, QStringLiteral("Kasa Aç"), QString())); }},
        {"files and folders",
         [&] { QCoro::waitFor(views.openFiles(nullptr, QStringLiteral("Dosya Seç"), QString())); }},
        {"the wizard's file",
         [&] { QCoro::waitFor(wizard.openItems(nullptr, QStringLiteral("Görsel"), false, false, QString())); }},
    };
    const struct {
        const char* name;
        QLocale locale;
        bool english;
    } languages[] = {{"Turkish", QLocale(QLocale::Turkish, QLocale::Turkey), false},
                     {"English", QLocale(QLocale::English, QLocale::UnitedStates), true}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        QLocale::setDefault(language.locale);
        std::optional<EnglishStringTable> english;
        if (language.english) english.emplace();
        for (const auto& panel : panels) {
            SCOPED_TRACE(panel.name);
            QStringList cut;
            // Stays 0 when no panel shows, so the width check after open() fails instead of
            // passing unmeasured.
            int nameWidth = 0;
            QTimer::singleShot(0, [&] {
                QFileDialog* dialog = awaitFilePanel();
                if (!dialog) return;
                dialog->setDirectory(folder);
                auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                const auto text = [&](int row, int column) {
                    return view->model()->index(row, column, view->rootIndex()).data().toString();
                };
                (void)QTest::qWaitFor(
                    [&] { return view->model()->rowCount(view->rootIndex()) == 2 && !text(1, 3).isEmpty(); }, 60'000);
                // Lets pending layout and resize events run, so that the header is measured in its
                // settled state.
                QApplication::processEvents();
                // What the rows need of each column, as the list's own items measure it.
                const QAbstractItemView* items = view;
                // The name column is left out because it may be shortened; it only has to reach
                // the minimum checked after open(). A column that is too narrow is noted with its
                // text from row 1, its width and the width it needs.
                for (int column = 1; column <= 3; ++column)
                    if (view->header()->sectionSize(column) < items->sizeHintForColumn(column))
                        cut << QStringLiteral("%1 in %2 of %3")
                                   .arg(text(1, column))
                                   .arg(view->header()->sectionSize(column))
                                   .arg(items->sizeHintForColumn(column));
                nameWidth = view->header()->sectionSize(0);
                dialog->reject();
            });
            panel.open();
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
            EXPECT_GE(nameWidth, 160);
        }
    }
}

// A panel that goes with the window it was opened over (a sheet closed under it) resolves as cancelled, and
// only once the window is gone: nothing of the flow runs inside the window's destruction.
TEST_F(QtFilePanelsTest, APanelWhoseWindowGoesResolvesAsCancelledAfterIt) {
    SystemFileDialogs views(false);
    auto* host = new QWidget;
    host->show();
    // The outer optional is empty until the flow has finished; the inner one is the panel's
    // result, empty when cancelled. One optional alone could not tell "not yet" from "cancelled".
    std::optional<std::optional<QString>> answer;
    // Captures nothing and takes the dialogs and the result by reference, so both must outlive the
    // suspended coroutine.
    const auto ask = [](SystemFileDialogs& panels, QWidget* parent,
                        std::optional<std::optional<QString>>& out) -> QCoro::Task<> {
        QCoro::Task<std::optional<QString>> asking =
            panels.saveFile(parent, QStringLiteral("Kaydet"), QStringLiteral("rapor.md"), QString());
        out = co_await asking;
    };
    QCoro::Task<> flow = ask(views, host, answer);
    // The coroutine has run up to its co_await and returned here, so the panel can be awaited
    // directly instead of from a timer.
    ASSERT_NE(awaitFilePanel(), nullptr);
    delete host;
    // No event loop has run since the delete, so a value here would mean that the flow resumed
    // inside the window's destructor.
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60'000));
    EXPECT_EQ(*answer, std::nullopt);
}

}  // namespace
}  // namespace nuvra
