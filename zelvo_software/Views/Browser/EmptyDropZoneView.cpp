/*
 * Builds a centred column of icon, title, hint and recent-vault buttons, and paints a dashed frame
 * and the icon's disc beneath them. The targeted flag drives the look: setTargeted changes it,
 * refreshLook carries it into the icon and title, and paintEvent reads it for the frame and disc.
 * The recent buttons follow a separate path: the history's change signal rebuilds the row, and a
 * click hands the vault's path to the session. The constructor calls both refresh methods last,
 * because they write into widgets it has to create first.
 */
#include "Views/Browser/EmptyDropZoneView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Browser/BrowserSymbols.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {

constexpr int kShownRecentVaults = 3;
constexpr int kIconCircle = 68;

}  // namespace

// The history and session are kept as references and the settings as a raw pointer, so they must
// stay alive as long as this view uses them.
EmptyDropZoneView::EmptyDropZoneView(HistoryController& history, SessionController& session, QWidget* parent,
                                     const SettingsStore* settings)
    : QWidget(parent), m_history(history), m_session(session), m_settings(settings) {
    setObjectName(QStringLiteral("dropZone"));
    setAccessibleName(localized("Kasaya dosya veya klasör ekleme alanı"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    // This stretch and the equal one at the end of the column keep the content vertically centred.
    column->addStretch(1);
    m_symbol = new SymbolLabel(QStringLiteral("lock.shield.fill"), 32, ColorRole::accent, this);
    m_symbol->setObjectName(QStringLiteral("dropZone.icon"));
    m_symbol->setFrameSide(kIconCircle);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_title = makePlainLabel({}, this);
    m_title->setObjectName(QStringLiteral("main.empty.title"));
    m_title->setAlignment(Qt::AlignCenter);
    setTextStyle(m_title, TextStyle::title3, {.bold = true});
    column->addWidget(m_title);
    auto* hint = makePlainLabel(localized("İçeriği bu alana sürükleyin veya Dosya Seç düğmesini kullanın."), this);
    hint->setObjectName(QStringLiteral("dropZone.hint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setMaximumWidth(420);
    setTextStyle(hint, TextStyle::callout);
    setTextColorRole(hint, ColorRole::secondaryText);
    // Centred by stretches, not by an alignment: an aligned label keeps its one-line height and a
    // second line would be cut off.
    auto* hintRow = new QHBoxLayout;
    // The 1:100:1 factors give the hint nearly the whole row until its maximum width stops it: in
    // a row 500 wide it gets 420 and each side about 40.
    hintRow->addStretch(1);
    hintRow->addWidget(hint, 100);
    hintRow->addStretch(1);
    column->addLayout(hintRow);

    m_recents = new QWidget(this);
    m_recents->setObjectName(QStringLiteral("dropZone.recents"));
    m_recents->setMaximumWidth(460);
    auto* recents = new QVBoxLayout(m_recents);
    recents->setContentsMargins(0, 0, 0, 0);
    recents->setSpacing(8);
    auto* caption = makePlainLabel(localized("Son açılanlar"), m_recents);
    setTextStyle(caption, TextStyle::caption, {.bold = true});
    setTextColorRole(caption, ColorRole::secondaryText);
    recents->addWidget(caption);
    m_recentRow = new QHBoxLayout;
    m_recentRow->setSpacing(8);
    recents->addLayout(m_recentRow);
    column->addWidget(m_recents, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(&history, &HistoryController::recentVaultsChanged, this, &EmptyDropZoneView::refreshRecents);
    // The signal reports later changes, so the first fill is done by hand.
    refreshRecents();
    refreshLook();
}

void EmptyDropZoneView::setTargeted(bool targeted) {
    // Repeated calls with the same state end here and start no new fade.
    if (m_targeted == targeted) return;
    // Created before the flag and the widgets change and alive until the method returns, so the
    // fade spans the whole change of look.
    const CrossFade fade(this, MotionKind::dropZoneTarget, animationsEnabled(m_settings));
    m_targeted = targeted;
    refreshLook();
}

void EmptyDropZoneView::refreshLook() {
    m_symbol->setSymbol(m_targeted ? QStringLiteral("arrow.down.doc.fill") : QStringLiteral("lock.shield.fill"));
    m_symbol->setSymbolSize(m_targeted ? 34 : 32);
    m_symbol->setTintColor(m_targeted ? kitColor(ColorRole::accent) : withOpacity(kitColor(ColorRole::accent), 0.85));
    showPlainText(m_title, localized(m_targeted ? "Bırakın..." : "Dosya veya klasör ekleyin"));
    setTextColorRole(m_title, m_targeted ? ColorRole::accent : ColorRole::primaryText);
    // The frame and the disc are painted from the flag, not held by a child widget, so they need
    // their own repaint.
    update();
}

void EmptyDropZoneView::refreshRecents() {
    for (QPushButton* button : m_recentButtons) {
        m_recentRow->removeWidget(button);
        button->hide();
        // Deletion waits for the event loop, since a button may be the sender of the click being
        // handled; hiding it first keeps it from showing beside its replacements.
        button->deleteLater();
    }
    m_recentButtons.clear();
    const QList<RecentVault>& vaults = m_history.recentVaults();
    for (qsizetype i = 0; i < vaults.size() && i < kShownRecentVaults; ++i) {
        const RecentVault vault = vaults.at(i);
        auto* button = new PaddedButton(
            SymbolMap::icon(QStringLiteral("clock.arrow.circlepath"), kitColor(ColorRole::secondaryText)),
            plainControlText(vault.name), m_recents);
        button->setObjectName(QStringLiteral("dropZone.recent.%1").arg(i));
        setTextStyle(button, TextStyle::caption);
        // The lambda holds its own copy of the path, so a later change to the history's list
        // cannot leave the button with a dangling reference.
        connect(button, &QPushButton::clicked, this, [this, path = vault.path] {
            // The stored bookmark is not used here: the main window's open handling takes the path.
            m_session.requestOpenURL(path);
        });
        m_recentRow->addWidget(button);
        m_recentButtons.append(button);
    }
    // The caption lives in the same container, so with no recent vaults it disappears together
    // with the row.
    m_recents->setVisible(!m_recentButtons.isEmpty());
}

void EmptyDropZoneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is the 20 pixel margin plus half the 1.5 pen width, so the stroke's outer edge
    // lies at 20.75 - 0.75 = 20.
    const QRectF area = QRectF(rect()).adjusted(20.75, 20.75, -20.75, -20.75);
    QPainterPath shape;
    shape.addRoundedRect(area, 14, 14);
    const QColor accent = kitColor(ColorRole::accent, palette());
    if (m_targeted) painter.fillPath(shape, withOpacity(accent, 0.04));
    QPen dashes(
        m_targeted ? withOpacity(accent, 0.5) : withOpacity(kitColor(ColorRole::secondaryText, palette()), 0.12), 1.5);
    // Qt measures dash patterns in pen widths; dividing by 1.5 gives a 7 pixel dash and a 4 pixel
    // gap.
    dashes.setDashPattern({7.0 / 1.5, 4.0 / 1.5});
    painter.setPen(dashes);
    painter.drawPath(shape);
    // The icon's circle behind the symbol.
    const QRect circle(m_symbol->geometry());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_targeted ? withOpacity(accent, 0.14)
                                : withOpacity(kitColor(ColorRole::secondaryText, palette()), 0.08));
    painter.drawEllipse(circle);
}

}  // namespace nuvra
