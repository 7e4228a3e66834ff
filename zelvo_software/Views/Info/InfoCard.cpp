/*
 * Builds the widgets an information view is put together from: a header band, a card of label and
 * value rows, the divider between rows and a closing row. Each builder hands back a new widget
 * under the parent it was given, so Qt's parent tree owns it, and the caller still has to place it
 * in a layout. Nothing is kept between calls. In the card, a flag on the row decides whether its
 * value goes into a wrapped value text or a selectable label, and both get the same line limit.
 */
#include "Views/Info/InfoCard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/WrappedValueText.h"

namespace nuvra::InfoCard {

namespace {

constexpr int kValueLines = 4;

QLabel* valueLabel(const QString& text, QWidget* parent) {
    QLabel* value = makePlainLabel(text, parent);  // paths, hints and names are data
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Caps a long value at kValueLines lines plus the edge room above and below: with a line
    // spacing of 16 and an edge room of 2 that is 4 * 16 + 2 * 2 = 68 pixels.
    value->setMaximumHeight(kValueLines * value->fontMetrics().lineSpacing() + 2 * textEdgeRoom(value->font()));
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return value;
}

}  // namespace

QWidget* divider(QWidget* parent) { return makeDivider(DividerLook::sunken, parent); }

QWidget* header(const QString& symbol, ColorRole tint, const QString& title, const QString& caption, QWidget* trailing,
                QWidget* parent) {
    auto* band = new QWidget(parent);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto* tile = new CardFrame(band);
    tile->setTint(tint);
    tile->setCornerRadius(8);
    // CardFrame starts with a padding of 14, which would leave only 46 - 28 = 18 pixels for the
    // symbol in this fixed tile.
    tile->setPadding(0);
    tile->setFixedSize(46, 46);
    tile->body()->addWidget(new SymbolLabel(symbol, 24, tint, tile), 0, Qt::AlignCenter);
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLabel = makePlainLabel(title, band);
    titleLabel->setObjectName(QStringLiteral("info.title"));
    titleLabel->setWordWrap(true);
    setTextStyle(titleLabel, TextStyle::headline);
    // Measured after setTextStyle, because the two-line cap has to come from the headline font and
    // not from the label's first one.
    titleLabel->setMaximumHeight(2 * titleLabel->fontMetrics().lineSpacing() + 2 * textEdgeRoom(titleLabel->font()));
    auto* captionLabel = makePlainLabel(caption, band);
    captionLabel->setObjectName(QStringLiteral("info.caption"));
    setTextStyle(captionLabel, TextStyle::caption);
    setTextColorRole(captionLabel, ColorRole::secondaryText);
    texts->addWidget(titleLabel);
    texts->addWidget(captionLabel);
    row->addLayout(texts, 1);
    // Without a trailing widget the texts run to the band's right margin. A given one becomes the
    // band's child through the layout.
    if (trailing) row->addWidget(trailing);
    return band;
}

CardFrame* detailCard(const QList<InfoRow>& rows, int labelWidth, int spacing, QWidget* parent) {
    auto* card = new CardFrame(parent);
    card->setObjectName(QStringLiteral("info.details"));
    card->setCornerRadius(8);
    card->setPadding(14);
    card->body()->setSpacing(spacing);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Dividers stand only between rows: three rows get two, one row gets none, and an empty
        // list leaves an empty card.
        if (i > 0) card->body()->addWidget(divider(card));
        const InfoRow& info = rows.at(i);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->setContentsMargins(0, 2, 0, 2);
        QLabel* label = makePlainLabel(localized(info.label), card);
        label->setFixedWidth(labelWidth);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextStyle(label, TextStyle::caption, {.bold = true});
        setTextColorRole(label, ColorRole::secondaryText);
        // The two branches make different widget types, so one is cast to QWidget* to give the
        // expression a common type.
        QWidget* value = info.wrapsAnywhere ? static_cast<QWidget*>(new WrappedValueText(info.value, kValueLines, card))
                                            : valueLabel(info.value, card);
        // Named after the untranslated key, so the name stays the same in every language. The keys
        // hold Turkish letters, hence UTF-8.
        value->setObjectName(QStringLiteral("info.value.%1").arg(QString::fromUtf8(info.label)));
        setTextStyle(value, TextStyle::caption);
        setTextColorRole(value, info.isAlarming ? ColorRole::red : ColorRole::primaryText);
        row->addWidget(label);
        row->addWidget(value, 1);
        card->body()->addLayout(row);
    }
    return card;
}

QWidget* closeRow(QDialog* dialog) {
    auto* band = new QWidget(dialog);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 12, 12, 12);
    row->addStretch(1);
    auto* close = new PaddedButton(localized("Kapat"), band);
    close->setObjectName(QStringLiteral("info.close"));
    close->setDefault(true);
    // Closing this way ends the dialog with the Accepted result.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(close);
    return band;
}

}  // namespace nuvra::InfoCard
