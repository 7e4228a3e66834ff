#include "Views/Settings/SettingsRows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Views/Kit/CardFrame.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/ToggleSwitch.h"

namespace nuvra::SettingsRows {

namespace {

constexpr int kDividerInset = 34;

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ColorRole colorRole(SettingsTint tint) {
    switch (tint) {
        case SettingsTint::primary:
            return ColorRole::primaryText;
        case SettingsTint::accent:
            return ColorRole::accent;
        case SettingsTint::green:
            return ColorRole::green;
        case SettingsTint::orange:
            return ColorRole::orange;
        case SettingsTint::red:
            return ColorRole::red;
        case SettingsTint::secondary:
            break;
    }
    return ColorRole::secondaryText;
}

CardFrame* card(const QString& title, const QString& symbol, QWidget* parent) {
    auto* frame = new CardFrame(parent);
    frame->setCornerRadius(8);
    frame->setPadding(16);
    frame->body()->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolLabel(symbol, 16, ColorRole::accent, frame));
    QLabel* heading = plainLabel(title, frame);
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
    QLabel* heading = plainLabel(title, column);
    setTextStyle(heading, TextStyle::callout, {.bold = true});
    QLabel* text = plainLabel(detail, column);
    text->setWordWrap(true);
    setTextStyle(text, TextStyle::caption);
    setTextColorRole(text, ColorRole::secondaryText);
    layout->addWidget(heading);
    layout->addWidget(text);
    if (detailLabel) *detailLabel = text;
    return column;
}

QWidget* controlRow(const QString& title, const QString& detail, QWidget* control, QLabel** detailLabel) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(label(title, detail, detailLabel), 1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QWidget* switchRow(const QString& title, const QString& detail, const QString& objectName, ToggleSwitch** toggle) {
    auto* control = new ToggleSwitch;
    control->setObjectName(objectName);
    control->setText(title);
    if (toggle) *toggle = control;
    return controlRow(title, detail, control);
}

void addDivider(QVBoxLayout* layout) {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, kitColor(ColorRole::separator));
    line->setPalette(palette);
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(kDividerInset, 0, 0, 0);
    inset->addWidget(line);
    layout->addLayout(inset);
}

void showNotice(NoticeBox* box, const std::optional<SettingsNotice>& notice) {
    box->setVisible(notice.has_value());
    if (!notice) return;
    NoticeBox::Kind kind = NoticeBox::Kind::info;
    if (notice->tint == SettingsTint::orange)
        kind = NoticeBox::Kind::warning;
    else if (notice->tint == SettingsTint::red)
        kind = NoticeBox::Kind::error;
    else if (notice->symbol == QLatin1String(kDoneSymbol))
        kind = NoticeBox::Kind::success;
    box->setKind(kind);
    box->setLook(notice->symbol, colorRole(notice->tint));
    box->setMessage(notice->message);
}

}  // namespace nuvra::SettingsRows
