/*
 * Builds the cards and rows that the settings pages stack in their columns, and fills their notice
 * boxes. The row builders nest: switchRow makes a switch and passes it to controlRow, which sets
 * it beside the two-line column from label. Rows are created without a parent and get one when the
 * caller adds them to a card's layout.
 */
#include "Views/Settings/SettingsRows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Views/Kit/CardFrame.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/ToggleSwitch.h"

namespace nuvra::SettingsRows {

namespace {

constexpr int kDividerInset = 34;

}  // namespace

CardFrame* card(const QString& title, const QString& symbol, QWidget* parent) {
    auto* frame = new CardFrame(parent);
    frame->setCornerRadius(8);
    frame->setPadding(16);
    frame->body()->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolLabel(symbol, 16, ColorRole::accent, frame));
    QLabel* heading = makePlainLabel(title, frame);
    setTextStyle(heading, TextStyle::headline);
    header->addWidget(heading, 1);
    frame->body()->addLayout(header);
    return frame;
}

QWidget* label(const QString& title, const QString& detail, QLabel** detailLabel) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    QLabel* heading = makePlainLabel(title, column);
    setTextStyle(heading, TextStyle::callout, {.bold = true});
    QLabel* text = makePlainLabel(detail, column);
    text->setWordWrap(true);
    setTextStyle(text, TextStyle::caption);
    setTextColorRole(text, ColorRole::secondaryText);
    layout->addWidget(heading);
    layout->addWidget(text);
    // Hands the detail line back to callers that set its text later. The column still owns it, so
    // the pointer is valid only as long as the row exists.
    if (detailLabel) *detailLabel = text;
    return column;
}

QWidget* controlRow(const QString& title, const QString& detail, QWidget* control, QLabel** detailLabel) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Stretch 1 here against 0 for the control gives all spare width to the label, which keeps the
    // control at the trailing edge.
    layout->addWidget(label(title, detail, detailLabel), 1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QWidget* switchRow(const QString& title, const QString& detail, const QString& objectName, ToggleSwitch** toggle) {
    auto* control = new ToggleSwitch;
    control->setObjectName(objectName);
    control->setText(plainControlText(title));
    if (toggle) *toggle = control;
    return controlRow(title, detail, control);
}

void addDivider(QVBoxLayout* layout) {
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(kDividerInset, 0, 0, 0);
    inset->addWidget(makeDivider(DividerLook::hairline));
    layout->addLayout(inset);
}

void showNotice(NoticeBox* box, const std::optional<SettingsNotice>& notice) {
    box->setVisible(notice.has_value());
    // A hidden box keeps its former kind and text; the next notice overwrites both.
    if (!notice) return;
    // The tint is tested before the symbol, so an orange notice carrying the done symbol is still
    // a warning. With a secondary tint, the done symbol gives success and another symbol stays
    // info.
    NoticeBox::Kind kind = NoticeBox::Kind::info;
    if (notice->tint == StateTint::orange)
        kind = NoticeBox::Kind::warning;
    else if (notice->tint == StateTint::red)
        kind = NoticeBox::Kind::error;
    else if (notice->symbol == QLatin1String(kDoneSymbol))
        kind = NoticeBox::Kind::success;
    box->setKind(kind);
    box->setLook(notice->symbol, colorRole(notice->tint));
    box->setMessage(notice->message);
}

}  // namespace nuvra::SettingsRows
