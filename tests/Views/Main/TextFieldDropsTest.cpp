// A text field takes no dragged file, and none answers the drag source "move": a file manager that honours
// "moved" deletes the original, and a path dropped on a password or a hint would seal the vault with it or
// show it in the header in the clear. Password and hint fields take no drop at all.

#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QUrl>
#include <functional>

#include "Views/Centres/HistoryCenterView.h"
#include "Views/Kit/AccountPasswordDialog.h"
#include "Views/Main/MainWindowAssemblyFixture.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/Wizard/ArchiveSettingsSheet.h"
#include "Views/Wizard/VaultCreationHandoff.h"

namespace nuvra {
namespace {

// What a field answered to one drag: enter, move, then the drop where the entry was taken.
struct FieldDropAnswer {
    bool accepted = false;
    bool answeredMove = false;
};

// One drag from a source that offers copy and move and proposes move (shift held), as the platform
// delivers it to the field (an edit's viewport for the multi-line ones).
FieldDropAnswer dragOntoField(QWidget* field, const QMimeData& data) {
    auto* area = qobject_cast<QAbstractScrollArea*>(field);
    QWidget* target = area ? area->viewport() : field;
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    const QPoint at = target->rect().center();
    FieldDropAnswer answer;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(enter.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(target, &enter);
    answer.answeredMove = enter.isAccepted() && enter.dropAction() == Qt::MoveAction;
    if (!enter.isAccepted()) return answer;
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &move);
    answer.answeredMove = answer.answeredMove || (move.isAccepted() && move.dropAction() == Qt::MoveAction);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &drop);
    answer.accepted = drop.isAccepted();
    answer.answeredMove = answer.answeredMove || (drop.isAccepted() && drop.dropAction() == Qt::MoveAction);
    return answer;
}

QString fieldText(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(field)) return rich->toPlainText();
    return {};
}

class TextFieldDrops : public testing::MainWindowAssemblyFixture {
protected:
    // What a file manager offers for a file: the file, and its address as text.
    void SetUp() override {
        MainWindowAssemblyFixture::SetUp();
        const QString path = QDir(folder()).filePath(QStringLiteral("surukle 1.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("özgün");
        dragged = path;
        fileDrag.setUrls({QUrl::fromLocalFile(path)});
        fileDrag.setText(path);
        textDrag.setText(QStringLiteral("elle yazılmamış"));
    }

    QString dragged;
    QMimeData fileDrag;
    QMimeData textDrag;
};

TEST_F(TextFieldDrops, NoFieldTakesAFileOrAnswersMoveAndSecretFieldsTakeNothing) {
    MainWindowAssembly& a = assemble();
    store().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    window->show();
    settle();

    // Every window that holds a field of the table, opened as the application opens it.
    a.handoff()->openPackagingSheet();
    ArchiveSettingsSheet* wizard = a.handoff()->wizard();
    ASSERT_NE(wizard, nullptr);
    auto* prompt = new PasswordPromptSheet(window.get());
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->show();
    AccountPasswordDialog account([](SecureBytes, std::function<void(AccountPasswordAnswer)>) {}, {}, window.get());
    account.show();
    emit a.sidebar()->historyCenterRequested();
    settle();
    HistoryCenterView* history = window->findChild<HistoryCenterView*>();
    ASSERT_NE(history, nullptr);
    QFileDialog savePanel(window.get(), QStringLiteral("Kaydet"), folder());
    savePanel.setOptions(QFileDialog::DontUseNativeDialog);
    savePanel.setAcceptMode(QFileDialog::AcceptSave);
    savePanel.show();
    settle();

    const struct {
        const char* name;
        QWidget* window;
        const char* field;
        bool takesNothing;
    } rows[] = {
        {"the wizard's vault password", wizard, "wizard.password", true},
        {"the wizard's hint", wizard, "wizard.hint", true},
        {"the wizard's hidden-volume password", wizard, "wizard.hiddenPassword", true},
        {"the vault's password prompt", prompt, "archive.password", true},
        {"the account-password dialog", &account, "accountPasswordDialog.password", true},
        {"the history centre's search", history, "searchText", false},
        {"the save panel's file name", &savePanel, "fileNameEdit", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* field = row.window->findChild<QLineEdit*>(QString::fromLatin1(row.field));
        ASSERT_NE(field, nullptr);
        field->setText(QStringLiteral("yazılan"));
        const FieldDropAnswer file = dragOntoField(field, fileDrag);
        EXPECT_FALSE(file.accepted);
        EXPECT_FALSE(file.answeredMove);
        EXPECT_EQ(field->text().toStdString(), "yazılan");
        const FieldDropAnswer text = dragOntoField(field, textDrag);
        EXPECT_FALSE(text.answeredMove);
        if (row.takesNothing) {
            EXPECT_FALSE(text.accepted);
            EXPECT_EQ(field->text().toStdString(), "yazılan");
        } else {
            EXPECT_TRUE(text.accepted) << "text from elsewhere is still copied in";
        }
    }

    // And every other text field the application has made by now.
    QList<QPointer<QWidget>> fields;
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget))
            fields.append(widget);
    for (const QPointer<QWidget>& widget : fields) {
        if (!widget) continue;  // a drop before it rebuilt its owner
        SCOPED_TRACE((widget->objectName() + QLatin1Char(' ') + QString::fromLatin1(widget->metaObject()->className()))
                         .toStdString());
        const QString before = fieldText(widget);
        // Refused by the field; a field of the main window passes it on to the window, which stages it.
        const FieldDropAnswer file = dragOntoField(widget, fileDrag);
        EXPECT_FALSE(file.answeredMove);
        EXPECT_EQ(fieldText(widget).toStdString(), before.toStdString());
        EXPECT_FALSE(dragOntoField(widget, textDrag).answeredMove);
    }
    EXPECT_TRUE(QFileInfo::exists(dragged));
    a.handoff()->cancelPackagingSheet();
}

}  // namespace
}  // namespace nuvra
