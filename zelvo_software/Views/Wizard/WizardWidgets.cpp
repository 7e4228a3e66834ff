/*
 * Builds and styles the small widgets the wizard's pages share. In the segmented control a
 * button's id in the group is its title's index, so clicks, arrow keys and currentIndex all speak
 * of the same number. The notice box starts hidden and is filled and shown by one call, while the
 * remaining functions style a given button or make labels for the caller to place.
 */
#include "Views/Wizard/WizardWidgets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

// The group is exclusive by default, so checking one button unchecks the others. No button is
// checked here: the owner sets the first choice with setCurrentIndex.
WizardSegmentedControl::WizardSegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new PaddedButton(plainControlText(titles[i]), this);
        button->setCheckable(true);
        // Only the first button can take focus, which makes the whole row a single tab stop.
        button->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::NoFocus);
        m_group->addButton(button, i);
        row->addWidget(button);
    }
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_group->button(0));
    // idClicked comes from clicks, not from setChecked, which is why setCurrentIndex stays silent.
    // A click on the button already chosen emits activated again.
    connect(m_group, &QButtonGroup::idClicked, this, &WizardSegmentedControl::activated);
}

// Gives -1 while no button is checked.
int WizardSegmentedControl::currentIndex() const { return m_group->checkedId(); }

void WizardSegmentedControl::setCurrentIndex(int index) {
    // An index without a button leaves the choice as it is.
    if (auto* button = m_group->button(index)) button->setChecked(true);
}

// The choice stops at the ends instead of wrapping: with three buttons, Right at 2 gives min(3, 2)
// = 2 and emits nothing. With no choice yet (-1), either arrow picks button 0.
void WizardSegmentedControl::keyPressEvent(QKeyEvent* event) {
    const int count = int(m_group->buttons().size());
    int index = currentIndex();
    if (event->key() == Qt::Key_Right) index = qMin(index + 1, count - 1);
    else if (event->key() == Qt::Key_Left) index = qMax(index - 1, 0);
    else return QWidget::keyPressEvent(event);
    if (index != currentIndex()) {
        setCurrentIndex(index);
        // setCurrentIndex emits nothing, so a move by key has to report itself.
        emit activated(index);
    }
}

// Primary, secondary and accent follow the given palette; the other tints are fixed colours, the
// same on a light or a dark one.
QColor tintColor(StateTint tint, const QPalette& palette) {
    switch (tint) {
        case StateTint::primary: return palette.color(QPalette::WindowText);
        case StateTint::secondary: return palette.color(QPalette::PlaceholderText);
        case StateTint::accent: return palette.color(QPalette::Highlight);
        case StateTint::red: return QColor(0xD7, 0x2C, 0x2C);
        case StateTint::orange: return QColor(0xD9, 0x7A, 0x00);
        case StateTint::green: return QColor(0x2E, 0x9E, 0x44);
        case StateTint::blue: return QColor(0x1E, 0x6F, 0xD9);
        case StateTint::purple: return QColor(0x8E, 0x44, 0xAD);
        case StateTint::mint: return QColor(0x00, 0xA6, 0x8A);
        case StateTint::teal: return QColor(0x1A, 0x8F, 0xA0);
    }
    return palette.color(QPalette::WindowText);
}

WizardNoticeBox::WizardNoticeBox(QWidget* parent) : NoticeBox({}, Kind::warning, parent) {
    setMessageStyle(TextStyle::caption, true);
    hide();
}

void WizardNoticeBox::showNotice(const QString& message, bool isError) {
    // Set on each call, so a box that last showed an error turns back to orange for a plain
    // notice.
    setLook(isError ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("info.circle.fill"),
            isError ? ColorRole::red : ColorRole::orange);
    setProperty("isError", isError);
    setMessage(message);
    show();
}

void setDestructivePlainLook(QPushButton* button) {
    button->setFlat(true);
    setTextStyle(button, TextStyle::caption);
    QPalette palette = button->palette();
    // Without a colour group this sets the red for all of them, so the text is red on a disabled
    // button too.
    palette.setColor(QPalette::ButtonText, kitColor(ColorRole::red, palette));
    button->setPalette(palette);
}

QLabel* makeCaption(const QString& text, QWidget* parent, bool small) {
    QLabel* label = makePlainLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    if (small) {
        QFont font = label->font();
        // Scaled from the label's own font: 10 points become 8.5.
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}

// Both widgets belong to `parent` but are in no layout yet, and the name starts empty: the caller
// places them and sets the file's name.
ChosenFileLine makeChosenFileLine(const QString& symbol, int symbolSize, TextStyle style, ColorRole role,
                                  const QString& objectName, QWidget* parent) {
    auto* mark = new SymbolLabel(symbol, symbolSize, role, parent);
    mark->setObjectName(objectName + QStringLiteral("Symbol"));
    auto* name = new ElidedLabel(QString(), Qt::ElideMiddle, parent);
    name->setObjectName(objectName + QStringLiteral("Name"));
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextStyle(name, style);
    setTextColorRole(name, role);
    return {mark, name};
}

}  // namespace nuvra
