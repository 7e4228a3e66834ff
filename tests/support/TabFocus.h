#pragma once

// Tab and Shift+Tab on a control that takes keys itself (a text editor, a table): like from any other control,
// they hand the focus to the window's next and previous controls and leave the control's own state alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>

namespace nuvra::testsupport {

// Before each key `reset` sets the control's start state and the control takes the focus; after it,
// `unchanged` checks that the key did nothing to the control.
inline void expectTabLeavesTheControl(QWidget* control, QWidget* before, QWidget* after,
                                      const std::function<void()>& reset, const std::function<void()>& unchanged) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* expected;
    } cases[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, after},
                 {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, before}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.expected);
        unchanged();
    }
}

}  // namespace nuvra::testsupport
