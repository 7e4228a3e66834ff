#include "App/DesktopDriver.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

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
        QTimer::singleShot(5000, qApp, [panel = QPointer<QFileDialog>(panel), path] {
            if (!panel || !panel->isVisible()) return;
            ADD_FAILURE() << "the file panel did not take " << qPrintable(path);
            while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
    });
    timer->start();
}

void click(QWidget* found) {
    ASSERT_NE(found, nullptr);
    // A view may rebuild while the click waits (a panel refreshed after staging), even during the events
    // that scroll it into view: then the widget of the same name in the same window is the one clicked,
    // never the deleted one.
    const QPointer<QWidget> home = found->window();
    const QString name = found->objectName();
    QPointer<QWidget> current = found;
    const auto clickable = [&] {
        if (!current && home && !name.isEmpty()) current = home->findChild<QWidget*>(name);
        return current && current->isVisible() && current->isEnabled();
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_TRUE(QTest::qWaitFor(clickable, 5000))
            << qPrintable(name) << (current ? " is hidden or disabled" : " is gone");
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
    FAIL() << qPrintable(name) << " kept being rebuilt before it could be clicked";
}

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kStepTimeoutMs); }

QWidget* visibleWindowNamed(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name)) return widget;
    return nullptr;
}

}  // namespace nuvra::testing
