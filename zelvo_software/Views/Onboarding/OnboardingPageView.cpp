/*
 * Builds the content of one onboarding page from its data and paints the row of capsules that
 * marks the position among the pages. The page widget is laid out once, in its constructor, so
 * showing another page takes another widget. The indicator instead keeps a current index, a
 * previous index and a progress from 0 to 1. Changing the index starts an animation whose ticks
 * store the progress and ask for a repaint, and the painting works out widths and colours from
 * that state.
 */
#include "Views/Onboarding/OnboardingPageView.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "Core/Localization.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

constexpr int kCapsuleHeight = 7;
// Equal to the height, so with corners of half the height a resting capsule is a circle.
constexpr int kCapsuleNarrow = 7;
constexpr int kCapsuleWide = 22;
constexpr int kCapsuleSpacing = 6;
constexpr int kIndicatorAnimationMs = 200;

}  // namespace

OnboardingPageView::OnboardingPageView(const OnboardingPage& item, QWidget* parent) : QWidget(parent) {
    const QColor tint = kitColor(colorRole(item.symbolColor));
    auto* circle = makeTightPlainLabel();
    circle->setObjectName(QStringLiteral("onboarding.symbol"));
    circle->setFixedSize(80, 80);
    circle->setAlignment(Qt::AlignCenter);
    QColor fill = tint;
    fill.setAlphaF(0.12f);
    // HexArgb keeps the alpha in the colour text; without it the circle would be filled with the
    // solid tint. The radius of 40 is half the 80 pixel side.
    circle->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 40px;").arg(fill.name(QColor::HexArgb)));
    circle->setPixmap(SymbolMap::pixmap(item.symbol, 40, tint));

    auto* title = makeTightPlainLabel(localized(item.title));
    title->setObjectName(QStringLiteral("onboarding.title"));
    title->setFont(kitFont(TextStyle::title2, font(), {.bold = true}));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    auto* subtitle = makeTightPlainLabel(localized(item.subtitle));
    subtitle->setObjectName(QStringLiteral("onboarding.subtitle"));
    subtitle->setFont(kitFont(TextStyle::callout, font()));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    setTextColorRole(subtitle, ColorRole::secondaryText);

    auto* bullets = new QWidget;
    bullets->setObjectName(QStringLiteral("onboarding.bullets"));
    auto* bulletLayout = new QVBoxLayout(bullets);
    bulletLayout->setContentsMargins(8, 0, 8, 0);
    bulletLayout->setSpacing(10);
    for (const char* bullet : item.bullets) {
        auto* check = makeTightPlainLabel();
        check->setPixmap(SymbolMap::pixmap(QStringLiteral("checkmark.circle.fill"), 14, tint));
        check->setContentsMargins(0, 1, 0, 0);
        auto* text = makeTightPlainLabel(localized(bullet));
        text->setObjectName(QStringLiteral("onboarding.bullet"));
        text->setFont(kitFont(TextStyle::callout, font()));
        text->setWordWrap(true);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(check, 0, Qt::AlignTop);
        // The stretch gives the text all remaining width, so a long bullet wraps beside its mark,
        // which stays at the top.
        row->addWidget(text, 1);
        bulletLayout->addLayout(row);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(circle, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts);
    layout->addWidget(bullets);
    // Takes the spare height, so pages with shorter texts still start at the top.
    layout->addStretch(1);
}

OnboardingIndicator::OnboardingIndicator(int count, QWidget* parent) : QWidget(parent), m_count(count) {
    setObjectName(QStringLiteral("onboarding.indicator"));
    setFixedHeight(kCapsuleHeight);
}

void OnboardingIndicator::setCurrent(int index) {
    // A new indicator already stands at index 0 with progress 1, so selecting page 0 first neither
    // animates nor repaints.
    if (index == m_current) return;
    m_previous = m_current;
    m_current = index;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(kIndicatorAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        update();
    });
    // The animation deletes itself at its end; as a child of the indicator it also goes when the
    // indicator is destroyed earlier.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize OnboardingIndicator::sizeHint() const {
    // One wide capsule and the rest narrow, each with its gap: four pages give 22 + 3 * (7 + 6) =
    // 61.
    return {kCapsuleWide + (m_count - 1) * (kCapsuleNarrow + kCapsuleSpacing), kCapsuleHeight};
}

void OnboardingIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor accent = kitColor(ColorRole::accent);
    QColor rest = palette().color(QPalette::WindowText);
    rest.setAlphaF(0.25f);
    // Blends alpha along with the colour, so the quarter opacity of a resting capsule changes
    // gradually too.
    const auto mix = [](const QColor& a, const QColor& b, qreal t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    qreal total = 0;
    QList<qreal> widths;
    for (int i = 0; i < m_count; ++i) {
        // The current index is tested first: at the start both indexes are 0, and the progress of
        // 1 must win to draw that capsule wide. Halfway through a change both capsules have weight
        // 0.5 and width 7 + 15 * 0.5 = 14.5, so the total width stays constant.
        qreal weight = i == m_current ? m_progress : (i == m_previous ? 1.0 - m_progress : 0.0);
        widths.append(kCapsuleNarrow + (kCapsuleWide - kCapsuleNarrow) * weight);
        total += widths.last();
    }
    total += (m_count - 1) * kCapsuleSpacing;
    qreal x = (width() - total) / 2.0;
    for (int i = 0; i < m_count; ++i) {
        // Recovers the weight from the width, 14.5 giving 7.5 / 15 = 0.5, so colour and width
        // change in step.
        const qreal weight = (widths[i] - kCapsuleNarrow) / (kCapsuleWide - kCapsuleNarrow);
        painter.setBrush(mix(rest, accent, weight));
        painter.drawRoundedRect(QRectF(x, 0, widths[i], kCapsuleHeight), kCapsuleHeight / 2.0, kCapsuleHeight / 2.0);
        x += widths[i] + kCapsuleSpacing;
    }
}

}  // namespace nuvra
