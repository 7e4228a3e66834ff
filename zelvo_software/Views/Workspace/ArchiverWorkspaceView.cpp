#include "Views/Workspace/ArchiverWorkspaceView.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Browser/EmptyDropZoneView.h"
#include "Views/Browser/FileListView.h"
#include "Views/Browser/SecureNotesPanel.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/Motion.h"
#include "Views/Workspace/ArchiverToolbarContent.h"
#include "Views/Workspace/OperationSummaryCard.h"
#include "Views/Workspace/VaultHealthStatusPanel.h"
#include "Views/Workspace/WorkspaceHeroPanel.h"
#include "Views/Workspace/WorkspaceStates.h"

namespace nuvra {

namespace {
constexpr int kSideMargin = 14;
constexpr int kEdgeMargin = 10;
constexpr int kSpacing = 10;
// Of the accent colour, at the background's bottom trailing corner.
constexpr double kBackgroundAccentOpacity = 0.04;
constexpr int kNotesWidth = 260;
// The rows the list keeps before the last operation's card steps aside for the health card.
constexpr int kListRowsFirst = 6;

// A child placed with the column's side margins.
QWidget* padded(QWidget* child, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    layout->addWidget(child);
    return frame;
}
}  // namespace

ArchiverWorkspaceView::ArchiverWorkspaceView(const WorkspaceControllers& controllers, RecoveryController& recovery,
                                             SessionController& session, SettingsStore& settings,
                                             const ViewServices& services, QWidget* parent)
    : QWidget(parent), m_controllers(controllers), m_settings(settings) {
    setObjectName(QStringLiteral("workspace"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kEdgeMargin, 0, kEdgeMargin);
    column->setSpacing(kSpacing);

    m_toolbar = new ArchiverToolbarContent(controllers, session, &settings);
    m_toolbar->setParent(this);
    m_hero = new WorkspaceHeroPanel(controllers, &settings, services.fileDialogs);
    column->addWidget(padded(m_hero, this));

    m_health = new VaultHealthStatusPanel(controllers.health, controllers.operations, controllers.runner,
                                          controllers.openVault);
    m_healthRow = padded(m_health, this);
    column->addWidget(m_healthRow);

    auto* browserRow = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(browserRow);
    rowLayout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    rowLayout->setSpacing(0);
    m_pane = new QStackedWidget(browserRow);
    m_browser =
        new FileListView({controllers.openVault, controllers.operations, controllers.creation, recovery, session},
                         settings, services, m_pane);
    m_dropZone = new EmptyDropZoneView(controllers.history, session, m_pane, &settings);
    m_pane->addWidget(m_browser);
    m_pane->addWidget(m_dropZone);
    rowLayout->addWidget(m_pane, 1);
    // Measured once the column has been laid out anew.
    m_pane->installEventFilter(this);
    // The selection bar's band opening inside the browser takes height from the rows too.
    connect(m_browser, &FileListView::rowsAreaResized, this, [this] { m_fitList->schedule(); });
    m_notesColumn = new QWidget(browserRow);
    auto* notesLayout = new QHBoxLayout(m_notesColumn);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(0);
    notesLayout->addWidget(makeDivider(DividerLook::hairline, m_notesColumn, Qt::Vertical));
    m_notes = new SecureNotesPanel(controllers.creation, session, m_notesColumn);
    m_notes->setFixedWidth(kNotesWidth);
    notesLayout->addWidget(m_notes);
    rowLayout->addWidget(m_notesColumn);
    column->addWidget(browserRow, 1);

    // Shown only with a card in it: an empty row would still take the column's spacing.
    m_summaryRow = new QWidget(this);
    m_summarySlot = new QVBoxLayout(m_summaryRow);
    m_summarySlot->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    m_summaryRow->hide();
    column->addWidget(m_summaryRow);
    column->addWidget(
        padded(new CompactInfoBar(controllers.operations, controllers.openVault, controllers.creation), this));

    connect(m_hero, &WorkspaceHeroPanel::openPackagingSheet, this, &ArchiverWorkspaceView::openPackagingSheet);
    connect(m_hero, &WorkspaceHeroPanel::showArchiveInfo, this, &ArchiverWorkspaceView::showArchiveInfo);
    connect(m_hero, &WorkspaceHeroPanel::promptExtract, this, &ArchiverWorkspaceView::promptExtract);
    connect(m_hero, &WorkspaceHeroPanel::promptVaultComparison, this, &ArchiverWorkspaceView::promptVaultComparison);
    connect(m_toolbar, &ArchiverToolbarContent::openPackagingSheet, this, &ArchiverWorkspaceView::openPackagingSheet);
    connect(m_toolbar, &ArchiverToolbarContent::showArchiveInfo, this, &ArchiverWorkspaceView::showArchiveInfo);
    connect(m_toolbar, &ArchiverToolbarContent::promptExtract, this, &ArchiverWorkspaceView::promptExtract);
    connect(m_toolbar, &ArchiverToolbarContent::promptVaultComparison, this,
            &ArchiverWorkspaceView::promptVaultComparison);
    connect(m_toolbar, &ArchiverToolbarContent::promptHealthReportExport, this,
            &ArchiverWorkspaceView::promptHealthReportExport);
    connect(m_health, &VaultHealthStatusPanel::promptHealthReportExport, this,
            &ArchiverWorkspaceView::promptHealthReportExport);

    connect(&controllers.operations, &OperationController::lastOperationSummaryChanged, this,
            &ArchiverWorkspaceView::scheduleRefresh);
    for (auto signal : {&CreationController::stagingURLsChanged, &CreationController::hiddenStagingURLsChanged,
                        &CreationController::secureNotesChanged})
        connect(&controllers.creation, signal, this, &ArchiverWorkspaceView::scheduleRefresh);
    connect(&controllers.health, &HealthController::showVaultHealthPanelChanged, this,
            &ArchiverWorkspaceView::scheduleRefresh);
    connect(&controllers.openVault, &OpenVaultController::isPreviewModeChanged, this,
            &ArchiverWorkspaceView::scheduleRefresh);
    // The picture of the old look is taken when the engine announces the change, before any part of
    // the column follows it.
    connect(&controllers.openVault, &OpenVaultController::isPreviewModeChanged, this,
            [this] { captureBeforeChange(int(MotionKind::workspaceSwitch)); });
    connect(&controllers.operations, &OperationController::lastOperationSummaryChanged, this, [this] {
        const std::optional<OperationSummary>& summary = m_controllers.operations.lastOperationSummary();
        const QUuid id = summary ? summary->id : QUuid();
        if (id != m_shownSummaryID || (m_summary != nullptr) != summary.has_value())
            captureBeforeChange(int(MotionKind::summaryCard));
    });
    refresh();
}

ArchiverWorkspaceView::~ArchiverWorkspaceView() {
    if (m_pendingFade) m_pendingFade->discard();
}

void ArchiverWorkspaceView::captureBeforeChange(int kind) {
    if (m_pendingFade) return;
    m_pendingFade = std::make_unique<CrossFade>(this, MotionKind(kind), animationsEnabled(&m_settings));
}

void ArchiverWorkspaceView::setTargeted(bool targeted) { m_dropZone->setTargeted(targeted); }

void ArchiverWorkspaceView::scheduleRefresh() { m_refresh->schedule(); }

void ArchiverWorkspaceView::refresh() {
    WorkspaceInputs inputs;
    inputs.isPreviewMode = m_controllers.openVault.isPreviewMode();
    inputs.stagingURLs = m_controllers.creation.stagingURLs();
    inputs.hiddenStagingURLs = m_controllers.creation.hiddenStagingURLs();
    inputs.secureNotes = m_controllers.creation.secureNotes();
    const WorkspaceLayoutState layout = makeWorkspaceLayoutState(inputs, m_controllers.health.showVaultHealthPanel());
    m_healthRow->setVisible(layout.healthPanel);
    m_pane->setCurrentWidget(layout.browser ? static_cast<QWidget*>(m_browser) : m_dropZone);
    m_notesColumn->setVisible(layout.notesPanel);
    refreshSummaryCard();
    m_pendingFade.reset();
}

void ArchiverWorkspaceView::refreshSummaryCard() {
    const std::optional<OperationSummary>& summary = m_controllers.operations.lastOperationSummary();
    const QUuid id = summary ? summary->id : QUuid();
    if (id == m_shownSummaryID && (m_summary != nullptr) == summary.has_value()) return;
    m_shownSummaryID = id;
    delete m_summary;
    m_summary = nullptr;
    m_summaryRow->hide();
    if (!summary) return;
    m_summary = new OperationSummaryCard(*summary, true);
    m_summary->setObjectName(QStringLiteral("workspace.summaryCard"));
    connect(m_summary, &OperationSummaryCard::dismissed, &m_controllers.operations,
            &OperationController::dismissOperationSummary);
    m_summarySlot->addWidget(m_summary);
    m_fitList->schedule();
}

bool ArchiverWorkspaceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pane && event->type() == QEvent::Resize) m_fitList->schedule();
    return QWidget::eventFilter(watched, event);
}

void ArchiverWorkspaceView::fitListFirst() {
    if (!m_summary) return m_summaryRow->hide();
    // In a short window the health card keeps all it shows and the list its rows: the last operation's card
    // steps aside until there is room again or the health card goes.
    bool stepAside = false;
    if (!m_healthRow->isHidden() && m_pane->currentWidget() == m_browser) {
        const int cardRoom = m_summaryRow->sizeHint().height() + kSpacing;
        const int rowsWithCard = m_browser->listRowsHeight() - (m_summaryRow->isHidden() ? cardRoom : 0);
        stepAside = rowsWithCard < kListRowsFirst * m_browser->listRowHeight();
    }
    m_summaryRow->setVisible(!stepAside);
}

void ArchiverWorkspaceView::paintEvent(QPaintEvent*) {
    // A soft wash from the window colour at the top leading corner into a faint accent at the bottom
    // trailing one.
    QPainter painter(this);
    const QRectF area(rect());
    const bool rightToLeft = isRightToLeft();
    QLinearGradient gradient(rightToLeft ? area.topRight() : area.topLeft(),
                             rightToLeft ? area.bottomLeft() : area.bottomRight());
    gradient.setColorAt(0.0, palette().color(QPalette::Window));
    gradient.setColorAt(1.0, withOpacity(kitColor(ColorRole::accent, palette()), kBackgroundAccentOpacity));
    painter.fillRect(rect(), palette().window());
    painter.fillRect(rect(), gradient);
}

}  // namespace nuvra
