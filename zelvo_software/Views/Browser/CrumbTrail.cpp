#include "Views/Browser/CrumbTrail.h"

#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "Core/Localization.h"
#include "Views/Browser/BrowserSymbols.h"

namespace nuvra {

namespace {

constexpr int kCrumbSpacing = 3;
constexpr int kChevronSize = 8;
constexpr double kCrumbFontScale = 0.85;
// Where even the current folder's whole name does not fit, it keeps at least this much of it.
constexpr int kCurrentCrumbNarrowest = 48;

QToolButton* crumbButton(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // Folder names are data: no mnemonic, shown as they are.
    button->setText(BrowserLook::escapedButtonText(text));
    button->setAutoRaise(true);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * kCrumbFontScale);
    button->setFont(font);
    return button;
}

int partWidth(const QWidget* part) { return part->sizeHint().width() + kCrumbSpacing; }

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
    auto* chevron = new QLabel(this);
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
int CrumbTrail::widthShowing(qsizetype firstShown) const {
    int width = partWidth(m_root);
    if (firstShown > 0) width += partWidth(m_ellipsisChevron) + partWidth(m_ellipsis);
    for (qsizetype i = firstShown; i < m_crumbs.size(); ++i)
        width += partWidth(m_chevrons.at(i)) + crumbWidth(i) + kCrumbSpacing;
    return width - kCrumbSpacing;
}

// A crumb's width with its folder's whole name, whatever it shows now.
int CrumbTrail::crumbWidth(qsizetype index) const {
    const QToolButton* crumb = m_crumbs.at(index);
    const QFontMetrics metrics = crumb->fontMetrics();
    return crumb->sizeHint().width() - metrics.horizontalAdvance(crumb->text()) +
           metrics.horizontalAdvance(BrowserLook::escapedButtonText(m_components.at(index)));
}

QSize CrumbTrail::sizeHint() const {
    int height = m_root->sizeHint().height();
    return {widthShowing(0), height};
}

QSize CrumbTrail::minimumSizeHint() const {
    if (m_crumbs.isEmpty()) return sizeHint();
    const qsizetype last = m_crumbs.size() - 1;
    const int full = widthShowing(last);
    const int current = crumbWidth(last);
    return {full - current + std::min(current, kCurrentCrumbNarrowest), sizeHint().height()};
}

void CrumbTrail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void CrumbTrail::arrange() {
    // The fewest folders that give way; the current folder's crumb stays whatever the width.
    qsizetype firstShown = 0;
    while (firstShown + 1 < m_crumbs.size() && widthShowing(firstShown) > width()) ++firstShown;
    int x = 0;
    const auto place = [&](QWidget* part, int partWidthNow) {
        const int h = part->sizeHint().height();
        part->setGeometry(x, (height() - h) / 2, partWidthNow, h);
        part->show();
        x += partWidthNow + kCrumbSpacing;
    };
    place(m_root, m_root->sizeHint().width());
    const bool dropped = firstShown > 0;
    m_ellipsis->setVisible(dropped);
    m_ellipsisChevron->setVisible(dropped);
    if (dropped) {
        QStringList hidden = m_components.mid(0, firstShown);
        m_ellipsis->setToolTip(hidden.join(QStringLiteral(" › ")));
        place(m_ellipsisChevron, m_ellipsisChevron->sizeHint().width());
        place(m_ellipsis, m_ellipsis->sizeHint().width());
    }
    for (qsizetype i = 0; i < m_crumbs.size(); ++i) {
        QToolButton* crumb = m_crumbs.at(i);
        const bool shown = i >= firstShown;
        m_chevrons.at(i)->setVisible(shown);
        crumb->setVisible(shown);
        if (!shown) continue;
        place(m_chevrons.at(i), m_chevrons.at(i)->sizeHint().width());
        const int whole = crumbWidth(i);
        const int room = width() - x;
        const bool cut = i == m_crumbs.size() - 1 && whole > room;
        // The current folder's name is cut in the middle to what is left, the whole name its tooltip.
        const int textRoom = room - (whole - crumb->fontMetrics().horizontalAdvance(m_components.at(i)));
        const QString shownName =
            cut ? crumb->fontMetrics().elidedText(m_components.at(i), Qt::ElideMiddle, std::max(0, textRoom))
                : m_components.at(i);
        crumb->setText(BrowserLook::escapedButtonText(shownName));
        crumb->setToolTip(cut ? m_components.at(i) : QString());
        place(crumb, cut ? std::max(0, room) : whole);
    }
}

}  // namespace nuvra
