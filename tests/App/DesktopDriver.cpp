#include "App/DesktopDriver.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace nuvra::testing {

void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) QTest::keyClick(widget, char(ch.unicode()));
        else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void answerNextFilePanel(const QString& path) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel || !panel->isVisible()) return;
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return;
        timer->stop();
        timer->deleteLater();
        // The name as a paste would put it (typing letter by letter would bring up the completer's popup,
        // which takes the keys), then Return as the user presses it.
        name->setFocus();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        // A panel that refused the answer would hold the test in its own loop: close whatever is modal.
        QTimer::singleShot(kStepTimeoutMs, qApp, [panel = QPointer<QFileDialog>(panel), path] {
            if (!panel || !panel->isVisible()) return;
            ADD_FAILURE() << "the file panel did not take " << qPrintable(path);
            while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
    });
    timer->start();
}

namespace {

// How often a widget may be rebuilt under the click before the test gives up on it.
constexpr int kClickAttempts = 5;

// Clicks what `locate` finds, asking again before each try: a view may rebuild while the click waits (a
// panel refreshed after staging, a toolbar after an operation started), even during the events that scroll
// it into view, and the rebuilt widget is the one clicked, never the deleted one.
void clickLocated(const std::function<QWidget*()>& locate, const QString& what) {
    QPointer<QWidget> current;
    const auto clickable = [&] {
        current = locate();
        return current && current->isVisible() && current->isEnabled();
    };
    QDeadlineTimer deadline(kStepTimeoutMs);
    for (int attempt = 0; attempt < kClickAttempts; ++attempt) {
        ASSERT_TRUE(QTest::qWaitFor(clickable, int(std::max<qint64>(deadline.remainingTime(), 1))))
            << qPrintable(what) << (current ? " is hidden or disabled" : " is gone");
        for (QWidget* up = current->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(current);
        QCoreApplication::processEvents();
        if (!clickable()) continue;
        QWidget* target = current;
        QWidget* window = target->window();
        // A check box takes clicks on its box and label only, which sit at its left.
        const QPoint at =
            qobject_cast<QCheckBox*>(target) ? QPoint(8, target->height() / 2) : target->rect().center();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target->mapTo(window, at));
        return;
    }
    FAIL() << qPrintable(what) << " kept being rebuilt before it could be clicked";
}

}  // namespace

void click(QWidget* found) {
    ASSERT_NE(found, nullptr);
    // Once it is gone, the widget of the same name in the same window.
    const QPointer<QWidget> original = found;
    const QPointer<QWidget> home = found->window();
    const QString name = found->objectName();
    clickLocated(
        [=]() -> QWidget* {
            if (original) return original;
            return home && !name.isEmpty() ? home->findChild<QWidget*>(name) : nullptr;
        },
        name);
}

void clickToolbarItem(QToolBar* bar, const QString& actionName) {
    ASSERT_NE(bar, nullptr);
    const QPointer<QToolBar> home = bar;
    clickLocated(
        [=]() -> QWidget* {
            if (!home) return nullptr;
            for (QAction* action : home->actions())
                if (action->objectName() == actionName && action->isEnabled()) return home->widgetForAction(action);
            return nullptr;
        },
        actionName);
}

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kStepTimeoutMs); }

QWidget* visibleWindowNamed(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name)) return widget;
    return nullptr;
}

}  // namespace nuvra::testing
