/*
 * Draws one stage of the health check as a row of two symbols and two lines of text on a rounded,
 * tinted background. The stage is read only while the row is built; after that setState is the one
 * way its look changes. It stores the state, recolours the symbols and asks for a repaint, and
 * paintEvent takes the background from the stored state.
 */
#include "Views/Main/HealthStageRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolLabel.h"

namespace nuvra {

namespace {

ColorRole colorOf(HealthProgressStageState state) {
    switch (state) {
        case HealthProgressStageState::pending: return ColorRole::secondaryText;
        case HealthProgressStageState::active: return ColorRole::blue;
        case HealthProgressStageState::completed: return ColorRole::green;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new state is not handled.
    return ColorRole::secondaryText;
}

QString symbolOf(HealthProgressStageState state) {
    switch (state) {
        case HealthProgressStageState::pending: return QStringLiteral("circle");
        case HealthProgressStageState::active: return QStringLiteral("arrow.triangle.2.circlepath.circle.fill");
        case HealthProgressStageState::completed: return QStringLiteral("checkmark.circle.fill");
    }
    return {};
}

}  // namespace

HealthStageRow::HealthStageRow(const HealthProgressStage& stage, QWidget* parent)
    : QWidget(parent),
      m_stateSymbol(new SymbolLabel(QString(), 16, ColorRole::secondaryText, this)),
      m_stageSymbol(new SymbolLabel(QString::fromLatin1(stage.systemImage), 14, ColorRole::secondaryText, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(m_stateSymbol);
    row->addWidget(m_stageSymbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = makePlainLabel(localized(stage.title), TextStyle::caption, std::nullopt, {.bold = true}, this);
    auto* detail = makePlainLabel(localized(stage.detail), TextStyle::caption2, ColorRole::secondaryText, {}, this);
    texts->addWidget(title);
    texts->addWidget(detail);
    // The stretch gives the spare width to the texts, so the symbols keep to the left edge.
    row->addLayout(texts, 1);
    setState(HealthProgressStageState::pending);
    m_stateSymbol->setSymbol(symbolOf(m_state));
}

void HealthStageRow::setState(HealthProgressStageState state) {
    m_state = state;
    m_stateSymbol->setSymbol(symbolOf(state));
    m_stateSymbol->setTint(colorOf(state));
    m_stageSymbol->setTint(colorOf(state));
    // The background is painted from m_state, not held by a child widget, so it changes only with
    // a repaint.
    update();
}

void HealthStageRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 9, 9);
    // A pending row gets half the wash of the others, 0.05 against 0.10, on top of its neutral
    // colour.
    const double wash = m_state == HealthProgressStageState::pending ? 0.05 : 0.10;
    painter.fillPath(path, withOpacity(kitColor(colorOf(m_state), palette()), wash));
}

}  // namespace nuvra
