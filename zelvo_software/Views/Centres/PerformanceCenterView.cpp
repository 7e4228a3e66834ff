/*
 * Builds the performance centre sheet once and then redraws it from the engine's controllers. The
 * constructor lays out the filter buttons, summary cards, sections and record list, connects the
 * engine's signals and ends with a first refresh(), which needs those widgets in place. Signals
 * and the clock reach refresh() through one coalescer, while a filter change calls it directly.
 * refresh() filters the engine's records by m_filter into m_shownRecords, which feeds the cards,
 * the slowest section, the list and the row menus. The duration and gain charts take the
 * unfiltered records.
 */
#include "Views/Centres/PerformanceCenterView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Views/Centres/CentreHealthPanelState.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/PerformanceRecordDelegate.h"
#include "Views/Centres/PerformanceRecordListModel.h"
#include "Views/Centres/PerformanceSections.h"
#include "Views/Centres/RelativeTimeText.h"
#include "Views/Kit/CardListView.h"
#include "Views/Kit/ClipboardAccess.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/WindowSheets.h"

namespace nuvra {
namespace {

// Looks up a text known only at run time, such as a filter's raw value. The temporary byte array
// lives until the full expression ends, so the pointer stays valid for the whole call.
QString centreText(const QString& text) { return localized(text.toUtf8().constData()); }

}  // namespace

PerformanceCenterView::PerformanceCenterView(Controllers engine, const ViewServices& services, QWidget* parent)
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
    // The enum's integer value serves as the button id, the object name's suffix and, cast back in
    // the idClicked handler, the chosen filter. The group is exclusive by default, so checking one
    // button unchecks the previous one.
    for (PerformanceMetricFilter filter : allCases<PerformanceMetricFilter>()) {
        auto* button =
            new PaddedButton(SymbolMap::icon(performanceFilterSymbol(filter), kitColor(ColorRole::primaryText)),
                             plainControlText(centreText(rawValue(filter))));
        button->setObjectName(QStringLiteral("metricFilter%1").arg(int(filter)));
        button->setCheckable(true);
        // Push buttons in a QDialog are auto-default, so without this the Enter key could press a
        // filter button.
        button->setAutoDefault(false);
        button->setChecked(filter == m_filter);
        m_filterButtons->addButton(button, int(filter));
        picker->addWidget(button, 1);
    }
    filterColumn->addLayout(picker);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    // Makes a card with an empty value and returns the label found inside it by object name.
    // refresh() writes through that pointer, so the name given here must be the one the value
    // label carries.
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
    QVBoxLayout* column = addScrollingContent(QStringLiteral("performanceSections"), 16);
    // The sections have a layout of their own, so refresh() can clear and rebuild them while the
    // record list below stays in place.
    m_sections = new QVBoxLayout;
    m_sections->setSpacing(16);
    column->addLayout(m_sections);
    column->addWidget(makeRecordsSection());
    column->addStretch(1);
    m_clearButton = makeCentreButton("Performansı Temizle", QStringLiteral("clearPerformanceButton"));
    addFooter({m_clearButton});

    // idClicked reports user clicks only, so the setChecked() call in setSelectedFilter() cannot
    // lead back here.
    connect(m_filterButtons, &QButtonGroup::idClicked, this,
            [this](int id) { setSelectedFilter(PerformanceMetricFilter(id)); });
    connect(m_clearButton, &QPushButton::clicked, this, &PerformanceCenterView::clearPerformanceMetrics);
    // Every automatic redraw goes through this object. A new source read by refresh() must be
    // connected to it as well, or the sheet shows old values until another signal or clock tick
    // arrives.
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    connect(&m_engine.history(), &HistoryController::operationHistoryChanged, coalescer, &RefreshCoalescer::schedule);
    // A braced list of member pointers needs one common type, so a signal with other parameters
    // needs its own connect().
    for (auto signal : {&OperationController::recentPerformanceMetricsChanged,
                        &OperationController::isProcessingChanged, &OperationController::runningOperationKindChanged})
        connect(&m_engine.operations(), signal, coalescer, &RefreshCoalescer::schedule);
    connect(&m_engine.runner(), &OperationRunner::isBusyChanged, coalescer, &RefreshCoalescer::schedule);
    connect(&m_engine.creation(), &CreationController::secureNotesChanged, coalescer, &RefreshCoalescer::schedule);
    connect(&m_engine.health(), &HealthController::lastHealthReportChanged, coalescer, &RefreshCoalescer::schedule);
    for (auto signal :
         {&OpenVaultController::activeArchiveURLChanged, &OpenVaultController::isPreviewModeChanged,
          &OpenVaultController::archiveMetadataChanged, &OpenVaultController::archiveWarningMessageChanged})
        connect(&m_engine.openVault(), signal, coalescer, &RefreshCoalescer::schedule);
    // "How long ago" texts age without any change in the engine, so a timer redraws them too.
    auto* clock = new QTimer(this);
    clock->start(kRelativeTimeRefreshMs);
    connect(clock, &QTimer::timeout, coalescer, &RefreshCoalescer::schedule);
    refresh();
}

// Also works when called from code: the matching button is checked here, which after a click
// changes nothing.
void PerformanceCenterView::setSelectedFilter(PerformanceMetricFilter filter) {
    m_filter = filter;
    if (auto* button = m_filterButtons->button(int(filter))) button->setChecked(true);
    refresh();
}

// The coroutine is suspended while the file dialog is open, and the view may be destroyed
// meanwhile. The QPointer is therefore taken before the wait and tested before any member is used
// again.
QCoro::Task<> PerformanceCenterView::saveVerificationCertificate() {
    if (!m_services.fileDialogs) co_return;
    const QPointer<PerformanceCenterView> self(this);
    // Created before the dialog opens, so that lockedSince() covers the whole wait.
    const LockWatch lock(this);
    QCoro::Task<std::optional<QString>> asking =
        m_services.fileDialogs->saveFile(this, localized("Doğrulama sertifikasının kaydedileceği konumu seçin"),
                                         localized("Kasa-Doğrulama-Sertifikası.md"), QString());
    const std::optional<QString> destination = co_await asking;
    // `self` comes first because the lines after it use members. No destination, an empty one or a
    // lock during the wait ends the request without an export.
    if (!self || !destination || destination->isEmpty() || lock.lockedSince()) co_return;
    m_engine.health().exportVerificationCertificate(*destination);
}

// Nothing is redrawn here; the sheet follows when recentPerformanceMetricsChanged arrives.
void PerformanceCenterView::clearPerformanceMetrics() { m_engine.operations().clearPerformanceMetrics(); }

// The menu deletes itself when it closes. One that is never shown never closes, so the caller has
// to delete it.
QMenu* PerformanceCenterView::makeMetricContextMenu(const OperationPerformanceMetric& metric) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (metric.path) {
        // Copied by value for the action: `metric` may refer to an entry of m_shownRecords, which
        // a refresh can replace while the menu is open.
        const QString path = *metric.path;
        menu->addAction(localized("Yolu Kopyala"), this, [this, path] {
                if (m_services.clipboard) m_services.clipboard->setText(path);
            })->setObjectName(QStringLiteral("copyPathAction"));
    }
    return menu;
}

QWidget* PerformanceCenterView::makeRecordsSection() {
    auto* records = new QWidget;
    records->setObjectName(QStringLiteral("performanceRecords"));
    auto* recordColumn = new QVBoxLayout(records);
    recordColumn->setContentsMargins(0, 0, 0, 0);
    recordColumn->setSpacing(10);
    // Only the header and the empty-state card live in this layout, so refresh() can clear it
    // without touching the list.
    m_recordHeader = new QVBoxLayout;
    m_recordHeader->setSpacing(10);
    recordColumn->addLayout(m_recordHeader);
    m_recordList = new CardListView;
    m_recordList->setObjectName(QStringLiteral("performanceRecordList"));
    m_recordList->setFitsContents(true);
    // The list is the parent of the model and the delegate because setModel() and
    // setItemDelegate() do not take ownership.
    m_recordModel = new PerformanceRecordListModel(m_recordList);
    m_recordList->setModel(m_recordModel);
    m_recordList->setItemDelegate(new PerformanceRecordDelegate(m_recordList));
    recordColumn->addWidget(m_recordList);
    connect(m_recordList, &CardListView::rowMenuRequested, this, [this](const QModelIndex& index, const QPoint& at) {
        // A row number is used as an index into m_shownRecords, so the model must keep one row per
        // record in the same order. A row past the end is ignored.
        if (index.row() >= m_shownRecords.size()) return;
        QMenu* menu = makeMetricContextMenu(m_shownRecords.at(index.row()));
        // A record without a path gives an empty menu, which is not shown and so must be deleted
        // by hand.
        if (menu->isEmpty())
            menu->deleteLater();
        else
            menu->popup(at);
    });
    return records;
}

void PerformanceCenterView::refresh() {
    const QList<OperationPerformanceMetric>& all = m_engine.operations().recentPerformanceMetrics();
    // Filtered once and kept, so that the cards, the slowest section, the list and its menus agree
    // on the same records.
    m_shownRecords = filterPerformanceMetrics(all, m_filter);
    const PerformanceSummaryValues values = performanceSummaryValues(m_shownRecords);
    showPlainText(m_countValue, centreText(values.recordCount));
    showPlainText(m_averageValue, centreText(values.average));
    showPlainText(m_verifiedValue, centreText(values.verifiedCount));
    showPlainText(m_slowestValue, centreText(values.slowest));
    // Depends on the unfiltered records, since clearing ignores the filter: with three records and
    // none matching, the cards show 0 and "--" but the button stays enabled.
    m_clearButton->setEnabled(!all.isEmpty());

    const QList<OperationHistoryEntry>& history = m_engine.history().operationHistory();
    const CentreHealthPanelInputs inputs{
        m_engine.runner().isBusy(),
        isHealthCheckRunning(m_engine.operations().isProcessing(), m_engine.operations().runningOperationKind()),
        m_engine.openVault().hasActiveVaultContent()};
    const CentreHealthPanelState health = makeCentreHealthPanelState(m_engine.health().makeHealthReport(), inputs, recentReports(history),
                                                         sharedDateFormatter(), sharedByteCountFormatter());
    // The section widgets are replaced on each pass, so no pointer to one may be kept between
    // refreshes. The order of the calls below is the order on screen.
    clearLayout(m_sections);
    // The task returned by saveVerificationCertificate() is dropped: a QCoro task starts at once
    // and runs on without its handle.
    m_sections->addWidget(makeLiveHealthPanel(
        health, {[this] { m_engine.health().startHealthCheck(); }, [this] { saveVerificationCertificate(); }}));
    // Takes `all` because the chart compares the kinds with each other; a filtered list would
    // empty most of its rows.
    m_sections->addWidget(makeAverageDurationChart(all));
    m_sections->addWidget(makeSlowestOperationsSection(slowestPerformanceMetrics(m_shownRecords)));
    m_sections->addWidget(makeGainTrendSection(all));
    m_sections->addWidget(makeRecentHealthChecksSection(recentHealthChecks(history)));

    clearLayout(m_recordHeader);
    m_recordHeader->addWidget(
        makeSectionHeader(localized("İşlem Kayıtları"), centreText(performanceRecordsSubtitle(m_filter))));
    if (m_shownRecords.isEmpty())
        m_recordHeader->addWidget(
            makeEmptyStateCard(localized("Bu filtre için performans metriği yok."), QStringLiteral("speedometer")));
    // A hidden widget takes no room in its layout, so the empty-state card stands alone.
    m_recordList->setVisible(!m_shownRecords.isEmpty());
    m_recordModel->setRows(makePerformanceRecordRows(m_shownRecords));
}

}  // namespace nuvra
