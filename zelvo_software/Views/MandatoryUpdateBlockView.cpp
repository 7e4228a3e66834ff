/*
 * Paints a dark backdrop over its whole area and centres a card on it that demands an update, with
 * one button to open it and one to quit. The constructor builds the fixed parts; setContent fills
 * the two changing texts and switches the first button on or off. Clicks only leave as
 * checkRequested and quitRequested, so acting on them is up to whoever connects. Size, stacking
 * and focus come from outside too, as the view does not follow its parent by itself.
 */
#include "Views/MandatoryUpdateBlockView.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"

namespace nuvra {

namespace {

constexpr double kBackdropOpacity = 0.78;
constexpr int kCardWidth = 460;
constexpr int kIconEdge = 72;
constexpr int kIconSymbolSize = 34;
constexpr qreal kIconCornerRadius = 8;
constexpr qreal kIconFillOpacity = 0.14;

QLabel* plainLabel(QWidget* parent) {
    auto* label = makePlainLabel({}, parent);
    label->setAlignment(Qt::AlignCenter);
    // The card's width is fixed, so a longer translation has to wrap and make the card taller.
    label->setWordWrap(true);
    return label;
}

}  // namespace

MandatoryUpdateBlockView::MandatoryUpdateBlockView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mandatoryUpdateOverlay"));
    // The handlers below do not cover mouse moves; this attribute keeps those from going on to the
    // parent as well.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("mandatoryUpdateCard"));
    card->setFixedWidth(kCardWidth);
    // Fills the card with the palette's background, so that the dark backdrop painted by the
    // parent does not show through behind the texts.
    card->setAutoFillBackground(true);
    card->setFrameShape(QFrame::StyledPanel);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 0);
    // 0.33 * 255 is 84.15, cut to an alpha of 84. With no offset the shadow spreads evenly on all
    // sides.
    shadow->setColor(QColor(0, 0, 0, int(0.33 * 255)));
    card->setGraphicsEffect(shadow);

    auto* icon = new SymbolTile(QStringLiteral("exclamationmark.octagon.fill"), ColorRole::red, kIconEdge, kIconSymbolSize,
                                kIconCornerRadius, kIconFillOpacity, card);
    icon->setObjectName(QStringLiteral("mandatoryUpdateIcon"));

    auto* title = plainLabel(card);
    showPlainText(title, localized("Zorunlu Güncelleme"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // Scaled from the label's own font, so the title follows the system's text size: 10 points
    // become 14.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    title->setFont(titleFont);

    m_requirement = plainLabel(card);
    m_requirement->setObjectName(QStringLiteral("mandatoryUpdateRequirement"));
    QFont requirementFont = m_requirement->font();
    requirementFont.setWeight(QFont::DemiBold);
    m_requirement->setFont(requirementFont);

    m_detail = plainLabel(card);
    m_detail->setObjectName(QStringLiteral("mandatoryUpdateDetail"));
    // A palette role instead of a fixed colour, so the muted text follows a light or dark theme.
    m_detail->setForegroundRole(QPalette::PlaceholderText);

    m_check = new PaddedButton(SymbolMap::icon(QStringLiteral("arrow.down.circle.fill"), kitColor(ColorRole::accent)),
                               localized("Güncellemeyi Aç"), card);
    m_check->setObjectName(QStringLiteral("mandatoryUpdateCheckButton"));
    m_check->setDefault(true);
    m_quit = new PaddedButton(localized("Uygulamayı Kapat"), card);
    m_quit->setObjectName(QStringLiteral("mandatoryUpdateQuitButton"));
    connect(m_check, &QPushButton::clicked, this, &MandatoryUpdateBlockView::checkRequested);
    connect(m_quit, &QPushButton::clicked, this, &MandatoryUpdateBlockView::quitRequested);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(title);
    texts->addWidget(m_requirement);
    texts->addWidget(m_detail);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    buttons->addWidget(m_check);
    buttons->addWidget(m_quit);
    buttons->addStretch();
    auto* column = new QVBoxLayout(card);
    // Of the card's 460, the side margins take 56, which leaves the texts at most 404 to wrap in.
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(18);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    column->addLayout(buttons);

    // Centred by stretches, not by an alignment: an aligned card gets its size hint, which measures the
    // wrapped texts at another width and cuts them.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(card);
    row->addStretch();
    auto* centre = new QVBoxLayout(this);
    centre->addStretch();
    centre->addLayout(row);
    centre->addStretch();
    // Until the first real content arrives, the card shows the general wording and its update
    // button stays off.
    setContent(std::nullopt, std::nullopt, false);
}

// Each call replaces all three parts, and a value left out falls back instead of keeping the last
// one. A version text of "4.2" gives "4.2 kurulmalı."; none gives the sentence without a version.
void MandatoryUpdateBlockView::setContent(const std::optional<QString>& versionText,
                                          const std::optional<QString>& detail, bool canCheck) {
    showPlainText(m_requirement,
                  versionText ? localizedFormat("%@ kurulmalı.", *versionText) : localized("Yeni sürüm kurulmalı."));
    // A missing detail and an empty one are treated alike.
    const bool hasDetail = detail && !detail->isEmpty();
    // A known text gets its translation; anything else from the feed shows as it came.
    showPlainText(m_detail,
                  hasDetail ? QCoreApplication::translate(kStringContext, detail->toUtf8().constData()) : QString());
    // A hidden label takes no room in the layout, so a card without detail shows no gap between
    // the requirement and the buttons.
    m_detail->setVisible(hasDetail);
    m_check->setEnabled(canCheck);
}

void MandatoryUpdateBlockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black at 0.78 lets 22 percent of what lies below through. The card is a child widget and is
    // painted after this, on top of it.
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, kBackdropOpacity));
}

// Nothing under the backdrop may be used.
void MandatoryUpdateBlockView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void MandatoryUpdateBlockView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void MandatoryUpdateBlockView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void MandatoryUpdateBlockView::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace nuvra
