#include "Views/Browser/CrumbTrail.h"

#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "Core/Localization.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainToolTip.h"

namespace nuvra {

namespace {

constexpr int kCrumbSpacing = 3;
constexpr int kChevronSize = 8;
constexpr double kCrumbFontScale = 0.85;
// In a crowded row the crumbs keep only this much room beside their names.
constexpr int kCrowdedCrumbPadding = 2;
// The current folder's name is cut only past this many average letters.
constexpr int kCurrentCrumbReadableLetters = 12;

QToolButton* crumbButton(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // Folder names are data: no mnemonic, shown as they are.
    button->setText(plainControlText(text));
    button->setAutoRaise(true);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * kCrumbFontScale);
    button->setFont(font);
    return button;
}

// A crumb's width with this name: its own padding, or the crowded row's.
int nameWidth(const QToolButton* crumb, const QString& name, bool crowded) {
    const QFontMetrics metrics = crumb->fontMetrics();
    const int padding =
        crowded ? 2 * kCrowdedCrumbPadding : crumb->sizeHint().width() - metrics.horizontalAdvance(crumb->text());
    return padding + metrics.horizontalAdvance(plainControlText(name));
}

int partWidth(const QWidget* part, bool crowded) {
    const auto* button = qobject_cast<const QToolButton*>(part);
    const int width = button && crowded ? nameWidth(button, button->text(), true) : part->sizeHint().width();
    return width + kCrumbSpacing;
}

}  // namespace

CrumbTrail::CrumbTrail(QWidget* parent)
    : QWidget(parent),
      m_root(crumbButton(localized("Kök"), this)),
      m_ellipsis(crumbButton(QStringLiteral("…"), this)),
      m_ellipsisChevron(makeChevron()) {
    m_root->setObjectName(QStringLiteral("browser.crumb.root"));
    m_ellipsis->setObjectName(QStringLiteral("browser.crumb.ellipsis"));
    connect(m_root, &QToolButton::clicked, this, &CrumbTrail::rootPicked);
    // The deepest folder that gave way: one step up from the first crumb still shown.
    connect(m_ellipsis, &QToolButton::clicked, this, [this] {
        for (qsizetype i = 0; i < m_crumbs.size(); ++i)
            if (!m_crumbs.at(i)->isHidden()) {
                if (i > 0) emit componentPicked(i - 1);
                return;
            }
    });
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setComponents({});
}

QLabel* CrumbTrail::makeChevron() {
    auto* chevron = makeTightPlainLabel(this);
    chevron->setPixmap(BrowserLook::symbol(QStringLiteral("chevron.right")).pixmap(kChevronSize, kChevronSize));
    return chevron;
}

void CrumbTrail::setComponents(const QStringList& components) {
    // A crumb may be the sender being handled right now: its widget goes later.
    for (QWidget* part : std::as_const(m_crumbs)) part->deleteLater();
    for (QWidget* part : std::as_const(m_chevrons)) part->deleteLater();
    m_crumbs.clear();
    m_chevrons.clear();
    m_components = components;
    for (qsizetype i = 0; i < components.size(); ++i) {
        m_chevrons.append(makeChevron());
        QToolButton* crumb = crumbButton(components.at(i), this);
        crumb->setObjectName(QStringLiteral("browser.crumb.%1").arg(i));
        connect(crumb, &QToolButton::clicked, this, [this, i] { emit componentPicked(i); });
        m_crumbs.append(crumb);
    }
    updateGeometry();
    arrange();
}

QList<QToolButton*> CrumbTrail::crumbs() const {
    QList<QToolButton*> all{m_root};
    all.append(m_crumbs);
    return all;
}

// The width of the trail with the crumbs from `firstShown` on, the "…" before them when any gave way.
int CrumbTrail::widthShowing(qsizetype firstShown, bool crowded) const {
    int width = partWidth(m_root, crowded);
    if (firstShown > 0) width += partWidth(m_ellipsisChevron, crowded) + partWidth(m_ellipsis, crowded);
    for (qsizetype i = firstShown; i < m_crumbs.size(); ++i)
        width += partWidth(m_chevrons.at(i), crowded) + crumbWidth(i, crowded) + kCrumbSpacing;
    return width - kCrumbSpacing;
}

// A crumb's width with its folder's whole name, whatever it shows now.
int CrumbTrail::crumbWidth(qsizetype index, bool crowded) const {
    return nameWidth(m_crumbs.at(index), m_components.at(index), crowded);
}

QSize CrumbTrail::sizeHint() const {
    int height = m_root->sizeHint().height();
    return {widthShowing(0, false), height};
}

// The root, the "…" and the current folder, its name whole up to a readable length.
QSize CrumbTrail::minimumSizeHint() const {
    if (m_crumbs.isEmpty()) return sizeHint();
    const qsizetype last = m_crumbs.size() - 1;
    const int current = crumbWidth(last, true);
    const int readable =
        2 * kCrowdedCrumbPadding + kCurrentCrumbReadableLetters * m_crumbs.at(last)->fontMetrics().averageCharWidth();
    return {std::min(sizeHint().width(), widthShowing(last, true) - current + std::min(current, readable)),
            sizeHint().height()};
}

void CrumbTrail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void CrumbTrail::arrange() {
    // A short row first narrows the crumbs' padding, then the fewest folders give way; the current
    // folder's crumb stays whatever the width.
    const bool crowded = widthShowing(0, false) > width();
    qsizetype firstShown = 0;
    while (firstShown + 1 < m_crumbs.size() && widthShowing(firstShown, crowded) > width()) ++firstShown;
    const auto shownWidth = [crowded](const QWidget* part) { return partWidth(part, crowded) - kCrumbSpacing; };
    int x = 0;
    const auto place = [&](QWidget* part, int partWidthNow) {
        const int h = part->sizeHint().height();
        part->setGeometry(x, (height() - h) / 2, partWidthNow, h);
        part->show();
        x += partWidthNow + kCrumbSpacing;
    };
    place(m_root, shownWidth(m_root));
    const bool dropped = firstShown > 0;
    m_ellipsis->setVisible(dropped);
    m_ellipsisChevron->setVisible(dropped);
    if (dropped) {
        QStringList hidden = m_components.mid(0, firstShown);
        setPlainToolTip(m_ellipsis, hidden.join(QStringLiteral(" › ")));
        place(m_ellipsisChevron, shownWidth(m_ellipsisChevron));
        place(m_ellipsis, shownWidth(m_ellipsis));
    }
    for (qsizetype i = 0; i < m_crumbs.size(); ++i) {
        QToolButton* crumb = m_crumbs.at(i);
        const bool shown = i >= firstShown;
        m_chevrons.at(i)->setVisible(shown);
        crumb->setVisible(shown);
        if (!shown) continue;
        place(m_chevrons.at(i), shownWidth(m_chevrons.at(i)));
        const int whole = crumbWidth(i, crowded);
        const int room = width() - x;
        const bool cut = i == m_crumbs.size() - 1 && whole > room;
        // The current folder's name is cut in the middle to what is left, the whole name its tooltip.
        const int textRoom = room - (whole - crumb->fontMetrics().horizontalAdvance(m_components.at(i)));
        const QString shownName =
            cut ? crumb->fontMetrics().elidedText(m_components.at(i), Qt::ElideMiddle, std::max(0, textRoom))
                : m_components.at(i);
        crumb->setText(plainControlText(shownName));
        setPlainToolTip(crumb, cut ? m_components.at(i) : QString());
        place(crumb, cut ? std::max(0, room) : whole);
    }
}

}  // namespace nuvra
