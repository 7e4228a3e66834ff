// Every place of the assembled window that takes a drop answers a copy, whatever the source proposes: a
// file manager that honours "moved" deletes its originals. Nor does a dropped file's name end up typed
// into a field.

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include "Engine/Creation/CreationController.h"
#include "Views/Browser/SecureNotesPanel.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"

namespace nuvra {
namespace {

class WindowDropTargets : public testing::MainWindowAssemblyFixture {
protected:
    struct Answer {
        bool entered = false;
        bool moved = false;
        bool dropped = false;
        Qt::DropAction action = Qt::IgnoreAction;  // the last one answered
    };

    // One drag over `target` as the platform delivers it: enter, move, then the drop where accepted.
    static Answer dragOnto(QWidget* target, const QMimeData& data) {
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        const QPoint at = target->rect().center();
        Answer answer;
        // Shift held over a target is how a desktop proposes "move".
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &enter);
        answer.entered = enter.isAccepted();
        if (!answer.entered) return answer;
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "on entering";
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &move);
        answer.moved = move.isAccepted();
        if (answer.moved) EXPECT_EQ(move.dropAction(), Qt::CopyAction) << "on moving";
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(drop.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(target, &drop);
        answer.dropped = drop.isAccepted();
        answer.action = drop.dropAction();
        return answer;
    }
};

TEST_F(WindowDropTargets, EveryDropTargetAnswersACopyAndNoFileNameIsTypedIn) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    const QString folder = stage(QStringLiteral("kaynak"), {});
    QDir().mkpath(folder);
    const QString staged = QDir(folder).filePath(QStringLiteral("ilk.txt"));
    const QString dragged = QDir(folder).filePath(QStringLiteral("surukle 3.txt"));
    for (const QString& path : {staged, dragged}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("özgün");
    }
    // A staged file brings the notes beside the list.
    window->openLocations({staged});
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().creation().stagingURLs().size() == 1; }, 30'000));
    settle();
    QPlainTextEdit* notes = a.workspace()->notesPanel()->editor();
    ASSERT_TRUE(notes->isVisible());

    // What a file manager offers: the file, and its address as text.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dragged)});
    data.setText(QUrl::fromLocalFile(dragged).toString());
    QList<QWidget*> targets{window.get()};
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->acceptDrops() && widget->isVisible() && widget->isEnabled()) targets.append(widget);
    bool notesReached = false;
    for (QWidget* target : targets) {
        const QString name = target->objectName().isEmpty() ? QString::fromLatin1(target->metaObject()->className())
                                                            : target->objectName();
        SCOPED_TRACE(name.toStdString());
        notesReached = notesReached || target == notes || target == notes->viewport();
        const Answer answer = dragOnto(target, data);
        if (answer.dropped) EXPECT_EQ(answer.action, Qt::CopyAction);
        EXPECT_TRUE(QFileInfo::exists(dragged));
    }
    EXPECT_TRUE(notesReached) << "the notes were no drop target";
    waitForProbes();
    settle();
    EXPECT_FALSE(notes->toPlainText().contains(QStringLiteral("surukle")));
    EXPECT_FALSE(engine().creation().secureNotes().contains(QStringLiteral("surukle")));
}

// Text dragged from another application is copied into the notes, never taken from it.
TEST_F(WindowDropTargets, TextFromElsewhereIsCopiedIntoTheNotes) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    QPlainTextEdit* notes = a.workspace()->notesPanel()->editor();
    notes->setPlainText(QStringLiteral("bir"));
    QMimeData text;
    text.setText(QStringLiteral(" iki"));
    const Answer answer = dragOnto(notes->viewport(), text);
    EXPECT_TRUE(answer.dropped);
    EXPECT_EQ(answer.action, Qt::CopyAction);
    EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("iki")));
}

}  // namespace
}  // namespace nuvra
