#pragma once

#include <QString>

class QFont;
class QStaticText;

namespace nuvra {

// A button's, an action's, a menu's or a tab's text that shows `text` as it is: Qt takes an "&" in such a
// text for a keyboard mnemonic (it vanishes, underlines the next letter and Alt+letter presses the
// control), so every "&" is doubled. The windows give a text made from a name, path or message to a
// control only through here (scripts/plain_text.py); a fixed text of the string table needs no escaping.
QString plainControlText(const QString& text);

// A painted line of `text` as it is, laid out for `font`: QStaticText reads a text that looks like markup
// as rich text unless told.
QStaticText plainStaticText(const QString& text, const QFont& font);

}  // namespace nuvra
