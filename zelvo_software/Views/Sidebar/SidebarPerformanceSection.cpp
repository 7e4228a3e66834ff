/*
 * Shows one clickable row whose detail condenses the health report and the recent operation
 * metrics into a line of text. The section keeps no copy of either: refresh asks both controllers
 * again, so a change appears only once refresh is called. A click is passed on as a signal for the
 * owner to answer.
 */
#include "Views/Sidebar/SidebarPerformanceSection.h"

#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Health/HealthController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/WholeFigures.h"
#include "Views/Sidebar/SidebarRowButton.h"
#include "Views/Sidebar/SidebarSummaries.h"

namespace nuvra {

SidebarPerformanceSection::SidebarPerformanceSection(HealthController& health, OperationController& operations,
                                                     QWidget* parent)
    : QWidget(parent), m_health(health), m_operations(operations), m_row(new SidebarRowButton) {
    m_row->setObjectName(QStringLiteral("sidebar.performance"));
    setPlainToolTip(m_row, localized("Performans merkezini aç"));
    m_row->setSymbol(SymbolMap::icon(QStringLiteral("speedometer"), kitColor(ColorRole::accent)));
    m_row->setTitle(localized("Performans merkezi"));
    m_row->setDetailLineLimit(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_row);
    connect(m_row, &QPushButton::clicked, this, &SidebarPerformanceSection::performanceCenterRequested);
    refresh();
}

// sidebarPerformanceSummaryText prefers a verified report and falls back to the first metric, so
// both are fetched on each call although at most one of them supplies the text.
void SidebarPerformanceSection::refresh() {
    // The row wraps its line in a narrow column: a figure never breaks inside ("44 KB/" then "s").
    m_row->setDetail(withWholeFigures(
        sidebarPerformanceSummaryText(m_health.makeHealthReport(), m_operations.recentPerformanceMetrics())));
}

}  // namespace nuvra
