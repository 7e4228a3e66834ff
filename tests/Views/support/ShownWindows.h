#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>

namespace nuvra::testing {

// The windows a person sees over `window`: every shown window whose parents lead to it (its sheets, prompts and
// panels, and theirs), whatever tracks them.
inline QList<QWidget*> windowsShownOver(const QWidget* window) {
    QList<QWidget*> shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible()) continue;
        for (const QWidget* up = top->parentWidget(); up; up = up->parentWidget()) {
            if (up == window) {
                shown << top;
                break;
            }
        }
    }
    return shown;
}

}  // namespace nuvra::testing
