#include "Views/Centres/PerformanceCenterView.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/HealthPanelState.h"
#include "Views/Centres/PerformanceSections.h"
#include "Views/Centres/RelativeTimeText.h"
#include "Views/Kit/ClipboardAccess.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

const char* const kRecordIndex = "performanceRecordIndex";

QString centreText(const QString& text) { return localized(text.toUtf8().constData()); }

}  // namespace

PerformanceCenterView::PerformanceCenterView(ArchiveEngine& engine, const ViewServices& services, QWidget* parent)
    : CentreFrame({QStringLiteral("speedometer"), ColorRole::accent, localized("Performans Merkezi"),
                   localized("İşlem süreleri, sağlık geçmişi ve sıkıştırma kazancı")},
                  parent),
      m_engine(engine),
      m_services(services) {
    setObjectName(QStringLiteral("PerformanceCenterView"));
    setMinimumSize(580, 520);
    resize(620, 560);

    QVBoxLayout* filterColumn = addBandColumn(12);
    auto* picker = new QHBoxLayout;
    picker->setSpacing(0);
    picker->addWidget(makePlainLabel(localized("Tür"), TextStyle::body));
    picker->addSpacing(8);
    m_filterButtons = new QButtonGroup(this);
    for (PerformanceMetricFilter filter : allCases<PerformanceMetricFilter>()) {
        auto* button = new QPushButton(SymbolMap::icon(performanceFilterSymbol(filter), kitColor(ColorRole::primaryText)),
                                       centreText(rawValue(filter)));
        button->setObjectName(QStringLiteral("metricFilter%1").arg(int(filter)));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setChecked(filter == m_filter);
        m_filterButtons->addButton(button, int(filter));
        picker->addWidget(button, 1);
    }
    filterColumn->addLayout(picker);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    auto addCard = [&](const char* title, StateTint tint, const char* name) {
        CardFrame* card = makeSummaryCard(localized(title), QString(), tint, QString::fromLatin1(name));
        cards->addWidget(card, 1);
        return card->findChild<QLabel*>(QString::fromLatin1(name));
    };
    m_countValue = addCard("Kayıt", StateTint::accent, "performanceCount");
    m_averageValue = addCard("Ortalama", StateTint::blue, "performanceAverage");
    m_verifiedValue = addCard("Doğrulanan", StateTint::green, "performanceVerified");
    m_slowestValue = addCard("En Yavaş", StateTint::orange, "performanceSlowest");
    filterColumn->addLayout(cards);
    m_sections = addScrollingContent(QStringLiteral("performanceSections"), 16);
    m_clearButton = makeCentreButton("Performansı Temizle", QStringLiteral("clearPerformanceButton"));
    addFooter({m_clearButton});

    connect(m_filterButtons, &QButtonGroup::idClicked, this,
            [this](int id) { setSelectedFilter(PerformanceMetricFilter(id)); });
    connect(m_clearButton, &QPushButton::clicked, this, &PerformanceCenterView::clearPerformanceMetrics);
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    connect(&m_engine.history(), &HistoryController::operationHistoryChanged, coalescer, &RefreshCoalescer::schedule);
    for (auto signal : {&OperationController::recentPerformanceMetricsChanged,
                        &OperationController::isProcessingChanged, &OperationController::runningOperationKindChanged})
        connect(&m_engine.operations(), signal, coalescer, &RefreshCoalescer::schedule);
    connect(&m_engine.creation(), &CreationController::secureNotesChanged, coalescer, &RefreshCoalescer::schedule);
    connect(&m_engine.health(), &HealthController::lastHealthReportChanged, coalescer, &RefreshCoalescer::schedule);
    for (auto signal :
         {&OpenVaultController::activeArchiveURLChanged, &OpenVaultController::isPreviewModeChanged,
          &OpenVaultController::archiveMetadataChanged, &OpenVaultController::archiveWarningMessageChanged})
        connect(&m_engine.openVault(), signal, coalescer, &RefreshCoalescer::schedule);
    auto* clock = new QTimer(this);
    clock->start(kRelativeTimeRefreshMs);
    connect(clock, &QTimer::timeout, coalescer, &RefreshCoalescer::schedule);
    refresh();
}

void PerformanceCenterView::setSelectedFilter(PerformanceMetricFilter filter) {
    m_filter = filter;
    if (auto* button = m_filterButtons->button(int(filter))) button->setChecked(true);
    refresh();
}

void PerformanceCenterView::saveVerificationCertificate() {
    if (!m_services.fileDialogs) return;
    const std::optional<QString> destination =
        m_services.fileDialogs->saveFile(this, localized("Doğrulama sertifikasının kaydedileceği konumu seçin"),
                                         localized("Kasa-Doğrulama-Sertifikası.md"), QString());
    if (!destination || destination->isEmpty()) return;
    m_engine.health().exportVerificationCertificate(*destination);
}

void PerformanceCenterView::clearPerformanceMetrics() { m_engine.operations().clearPerformanceMetrics(); }

QMenu* PerformanceCenterView::makeMetricContextMenu(const OperationPerformanceMetric& metric) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (metric.path) {
        const QString path = *metric.path;
        menu->addAction(localized("Yolu Kopyala"), this, [this, path] {
                if (m_services.clipboard) m_services.clipboard->setText(path);
            })->setObjectName(QStringLiteral("copyPathAction"));
    }
    return menu;
}

bool PerformanceCenterView::eventFilter(QObject* watched, QEvent* event) {
    const QVariant index = watched->property(kRecordIndex);
    if (event->type() == QEvent::ContextMenu && index.isValid() && index.toInt() < m_shownRecords.size()) {
        QMenu* menu = makeMetricContextMenu(m_shownRecords.at(index.toInt()));
        if (menu->isEmpty())
            menu->deleteLater();
        else
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return CentreFrame::eventFilter(watched, event);
}

void PerformanceCenterView::refresh() {
    const QList<OperationPerformanceMetric>& all = m_engine.operations().recentPerformanceMetrics();
    m_shownRecords = filterPerformanceMetrics(all, m_filter);
    const PerformanceSummaryValues values = performanceSummaryValues(m_shownRecords);
    m_countValue->setText(centreText(values.recordCount));
    m_averageValue->setText(centreText(values.average));
    m_verifiedValue->setText(centreText(values.verifiedCount));
    m_slowestValue->setText(centreText(values.slowest));
    m_clearButton->setEnabled(!all.isEmpty());

    const QList<OperationHistoryEntry>& history = m_engine.history().operationHistory();
    const CentreHealthPanelInputs inputs{
        m_engine.operations().isProcessing(),
        isHealthCheckRunning(m_engine.operations().isProcessing(), m_engine.operations().runningOperationKind()),
        m_engine.openVault().hasActiveVaultContent()};
    const CentreHealthPanelState health = makeCentreHealthPanelState(m_engine.health().makeHealthReport(), inputs, recentReports(history),
                                                         sharedDateFormatter(), sharedByteCountFormatter());
    clearLayout(m_sections);
    m_sections->addWidget(makeLiveHealthPanel(
        health, {[this] { m_engine.health().startHealthCheck(); }, [this] { saveVerificationCertificate(); }}));
    m_sections->addWidget(makeAverageDurationChart(all));
    m_sections->addWidget(makeSlowestOperationsSection(slowestPerformanceMetrics(m_shownRecords)));
    m_sections->addWidget(makeGainTrendSection(all));
    m_sections->addWidget(makeRecentHealthChecksSection(recentHealthChecks(history)));

    auto* records = new QWidget;
    records->setObjectName(QStringLiteral("performanceRecords"));
    auto* recordColumn = new QVBoxLayout(records);
    recordColumn->setContentsMargins(0, 0, 0, 0);
    recordColumn->setSpacing(10);
    recordColumn->addWidget(makeSectionHeader(localized("İşlem Kayıtları"), centreText(performanceRecordsSubtitle(m_filter))));
    if (m_shownRecords.isEmpty())
        recordColumn->addWidget(
            makeEmptyStateCard(localized("Bu filtre için performans metriği yok."), QStringLiteral("speedometer")));
    for (int i = 0; i < m_shownRecords.size(); ++i) {
        QWidget* card = makeMetricCard(m_shownRecords.at(i));
        card->setObjectName(QStringLiteral("performanceRecord%1").arg(i));
        card->setProperty(kRecordIndex, i);
        card->installEventFilter(this);
        recordColumn->addWidget(card);
    }
    m_sections->addWidget(records);
    m_sections->addStretch(1);
}

}  // namespace nuvra
