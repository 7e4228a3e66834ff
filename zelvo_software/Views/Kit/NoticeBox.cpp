/*
 * Shows a message beside a symbol, with the box and symbol sharing one tint. A kind is turned into
 * a symbol and a tint by two lookups, and setKind passes both to setLook, the one place that
 * applies them. The current tint is remembered so that setMessageStyle can colour the text later,
 * whichever call comes first.
 */
#include "Views/Kit/NoticeBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

ColorRole NoticeBox::tintOf(Kind kind) {
    switch (kind) {
        case Kind::info: return ColorRole::blue;
        case Kind::success: return ColorRole::green;
        case Kind::warning: return ColorRole::orange;
        case Kind::error: return ColorRole::red;
    }
    // Covers a value outside the enumerators, as does the empty symbol in symbolOf.
    return ColorRole::blue;
}

QString NoticeBox::symbolOf(Kind kind) {
    switch (kind) {
        case Kind::info: return QStringLiteral("info.circle.fill");
        case Kind::success: return QStringLiteral("checkmark.circle.fill");
        case Kind::warning: return QStringLiteral("exclamationmark.triangle.fill");
        case Kind::error: return QStringLiteral("xmark.octagon.fill");
    }
    return {};
}

NoticeBox::NoticeBox(const QString& message, Kind kind, QWidget* parent)
    : CardFrame(parent), m_symbol(new SymbolLabel({}, 16, ColorRole::blue, this)), m_message(makePlainLabel(message, this)), m_kind(kind) {
    setPadding(10);
    setCornerRadius(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Top alignment keeps the symbol by the first line when the message wraps onto several.
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_message, 1);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextStyle(m_message, TextStyle::callout);
    body()->addLayout(row);
    // The symbol label was built empty, so this call gives the box its first symbol and tint.
    setKind(kind);
}

QString NoticeBox::message() const { return m_message->text(); }
void NoticeBox::setMessage(const QString& message) { m_message->setText(message); }

void NoticeBox::setKind(Kind kind) {
    m_kind = kind;
    setLook(symbolOf(kind), tintOf(kind));
}

// m_kind is left alone, so kind() still reports the last kind set, even under a different look.
void NoticeBox::setLook(const QString& symbol, ColorRole tint) {
    m_tint = tint;
    setTint(tint);
    m_symbol->setSymbol(symbol);
    m_symbol->setTint(tint);
    // The message follows the tint only after setMessageStyle has asked for it.
    if (m_tintsMessage) setTextColorRole(m_message, tint);
}

void NoticeBox::setMessageStyle(TextStyle style, bool tinted) {
    setTextStyle(m_message, style);
    m_tintsMessage = tinted;
    if (tinted) setTextColorRole(m_message, m_tint);
}

QString NoticeBox::symbol() const { return m_symbol->symbol(); }

}  // namespace nuvra
