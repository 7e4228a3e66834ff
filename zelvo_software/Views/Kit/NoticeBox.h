#pragma once

#include "Views/Kit/CardFrame.h"
#include "Views/Kit/KitFonts.h"

class QLabel;

namespace nuvra {

class SymbolLabel;

// A tinted box with a symbol and a wrapped message: information, a warning or an error.
class NoticeBox : public CardFrame {
    Q_OBJECT
public:
    enum class Kind { info, success, warning, error };

    explicit NoticeBox(const QString& message = {}, Kind kind = Kind::info, QWidget* parent = nullptr);

    QString message() const;
    void setMessage(const QString& message);
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    // Another symbol and tint than the kind's own (box, symbol and text take the tint).
    void setLook(const QString& symbol, ColorRole tint);
    QString symbol() const;
    // The message in another text style than the callout, and in the tint rather than the text colour.
    void setMessageStyle(TextStyle style, bool tinted);
    ColorRole tint() const { return m_tint; }

    static ColorRole tintOf(Kind kind);
    static QString symbolOf(Kind kind);

private:
    SymbolLabel* m_symbol;
    QLabel* m_message;
    Kind m_kind;
    ColorRole m_tint = ColorRole::blue;
    bool m_tintsMessage = false;
};

}  // namespace nuvra
