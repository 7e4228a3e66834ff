/*
 * Works through one list of sibling actions at a time, then descends into their submenus. Each
 * list starts with its own empty set of taken letters, so a letter may recur in different menus.
 */
#include "Views/Kit/Mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace nuvra {

namespace {

// The mnemonic letter of a text that has one ("&&" is a literal ampersand).
QChar mnemonicOf(const QString& text) {
    // Stopping one short of the end means a trailing "&" counts as no mnemonic.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&') continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

void assign(const QList<QAction*>& actions) {
    QSet<QChar> taken;
    // Existing mnemonics are gathered from all siblings first, so an earlier entry can't take a
    // letter that a later one already has.
    for (QAction* action : actions)
        if (const QChar letter = mnemonicOf(action->text()); !letter.isNull()) taken.insert(letter);
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty() || !mnemonicOf(action->text()).isNull()) continue;
        QString text = action->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar letter = text.at(i).toLower();
            // "Open" then "Options" become "&Open" and "O&ptions". A text whose letters and digits
            // are all taken stays unchanged.
            if (!text.at(i).isLetterOrNumber() || taken.contains(letter)) continue;
            taken.insert(letter);
            text.insert(i, u'&');
            action->setText(text);
            break;
        }
    }
}

}  // namespace

void assignMnemonics(QMenu* menu) {
    assign(menu->actions());
    for (QAction* action : menu->actions())
        if (action->menu()) assignMnemonics(action->menu());
}

void assignMnemonics(QMenuBar* bar) {
    assign(bar->actions());
    for (QAction* action : bar->actions())
        if (action->menu()) assignMnemonics(action->menu());
}

}  // namespace nuvra
