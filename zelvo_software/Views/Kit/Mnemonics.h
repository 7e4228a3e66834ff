#pragma once

class QMenu;
class QMenuBar;

namespace nuvra {

// Gives every entry of a menu bar and of its menus a keyboard mnemonic (Alt+letter): the first letter of
// its text that no earlier sibling took, leaving texts that already have one alone. The texts stay the
// string table's; only the "&" is added.
void assignMnemonics(QMenuBar* bar);
void assignMnemonics(QMenu* menu);

}  // namespace nuvra
