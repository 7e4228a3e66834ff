#pragma once

// Drives the application as a person does on a real X display (Xvfb): mouse clicks through the window at a
// widget's place, keys to the focused widget, file panels answered by typing into them.

#include <QApplication>
#include <QString>
#include <QWidget>
#include <functional>

class QToolBar;

namespace nuvra::testing {

inline constexpr int kStepTimeoutMs = 60'000;

// Types text as key presses; letters beyond ASCII (Turkish ones) go as key events carrying their text.
void typeText(QWidget* widget, const QString& text);

// Answers the next file panel that comes up by typing a path into its name field and pressing Return.
// Static panels run their own event loop, so the answer is armed before the click that opens one.
void answerNextFilePanel(const QString& path);

// A left click where the user would click: at the widget's centre, through its window. Fails the test
// when the widget is missing or does not become visible and enabled within a step's time.
void click(QWidget* target);

// A click on the toolbar's item for the action of this object name. A toolbar's button has no name of its
// own and the bar rebuilds its items as the state changes, so the item is found again through its action
// until the click lands.
void clickToolbarItem(QToolBar* bar, const QString& actionName);

// Waits a step's time for the condition.
bool waitFor(const std::function<bool()>& condition);

template <typename T = QWidget>
T* find(QWidget* within, const char* name) {
    return within->findChild<T*>(QString::fromLatin1(name));
}

// The visible top-level window of this kind (a sheet or a preview), if any.
template <typename T>
T* visibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) return found;
    return nullptr;
}

// The visible top-level window of this object name, if any.
QWidget* visibleWindowNamed(const char* name);

}  // namespace nuvra::testing
