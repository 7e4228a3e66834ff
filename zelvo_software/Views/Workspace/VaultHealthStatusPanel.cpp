/*
 * Builds the health card once and then repaints it from the controllers' state. Signals from the
 * operation, runner, health and vault controllers go through one coalescer to a refresh, which
 * takes a snapshot of the inputs, has it turned into a panel state and writes that into the
 * existing widgets. Each refresh and each resize then decides anew whether the figures fit beside
 * the chips. The check and close buttons call the health controller directly, while the
 * certificate button emits the panel's own signal.
 */
#include "Views/Workspace/VaultHealthStatusPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "Core/Localization.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/ShrinkingLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Workspace/HealthPanelState.h"

namespace nuvra {

namespace {
// Every figure cell has this width whatever its value, so the four cells and three gaps of 10 take
// 4 * 70 + 3 * 10 = 310, and new values never change where the figures fit.
constexpr int kFigureWidth = 70;
}  // namespace

// Static and without side effects on the panel: a snapshot can be taken from the controllers
// alone, and the state is then computed from one set of values.
HealthPanelInputs VaultHealthStatusPanel::inputsOf(const HealthController& health,
                                                   const OperationController& operations, const OperationRunner& runner,
                                                   const OpenVaultController& openVault) {
    HealthPanelInputs in;
    in.isBusy = runner.isBusy();
    in.runningOperationKind = operations.runningOperationKind();
    in.progressValue = operations.progressValue();
    in.progressDetail = operations.progressDetail();
    in.hasActiveVaultContent = openVault.hasActiveVaultContent();
    in.report = health.makeHealthReport();
    return in;
}

VaultHealthStatusPanel::VaultHealthStatusPanel(HealthController& health, OperationController& operations,
                                               const OperationRunner& runner, OpenVaultController& openVault,
                                               QWidget* parent)
    : QWidget(parent), m_health(health), m_operations(operations), m_runner(runner), m_openVault(openVault) {
    setObjectName(QStringLiteral("workspace.healthPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new CardFrame(this);
    m_card->setCornerRadius(14);
    m_card->setPadding(12);
    outer->addWidget(m_card);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    m_badge = new SymbolTile(QString(), ColorRole::orange, 50, 24, 14, 0.14, m_card);
    m_badge->setObjectName(QStringLiteral("workspace.healthPanel.badge"));
    row->addWidget(m_badge);

    auto* column = new QVBoxLayout;
    // The labels keep their own room above and below their text: the lines stand 8 apart.
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    auto* heading = makePlainLabel(localized(NUVRA_TEXT("Kasa Sağlığı")), m_card);
    setTextStyle(heading, TextStyle::headline);
    m_status = makePlainLabel({}, m_card);
    m_status->setObjectName(QStringLiteral("workspace.healthPanel.status"));
    setTextStyle(m_status, TextStyle::caption, {.bold = true});
    titleRow->addWidget(heading);
    titleRow->addWidget(m_status);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    m_detail = makePlainLabel({}, m_card);
    m_detail->setObjectName(QStringLiteral("workspace.healthPanel.detail"));
    setTextStyle(m_detail, TextStyle::caption);
    setTextColorRole(m_detail, ColorRole::secondaryText);
    column->addWidget(m_detail);
    m_bar = new QProgressBar(m_card);
    // A thousand steps for a fraction from 0 to 1: refresh() multiplies by 1000, so the two
    // numbers must change together.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(8);
    m_percent = makePlainLabel({}, m_card);
    setTextStyle(m_percent, TextStyle::caption2);
    column->addWidget(m_bar);
    column->addWidget(m_percent);
    row->addLayout(column, 1);

    // Without text or icon here: refresh() sets both, as the title depends on the state.
    m_check = new PaddedButton(QString(), m_card);
    m_check->setObjectName(QStringLiteral("workspace.healthPanel.check"));
    m_certificate =
        new PaddedButton(SymbolMap::icon(QStringLiteral("doc.badge.gearshape"), kitColor(ColorRole::accent)),
                         localized(NUVRA_TEXT("Sertifika")), m_card);
    m_certificate->setObjectName(QStringLiteral("workspace.healthPanel.certificate"));
    m_close = new QPushButton(SymbolMap::icon(QStringLiteral("xmark"), kitColor(ColorRole::secondaryText)), QString(),
                              m_card);
    m_close->setObjectName(QStringLiteral("workspace.healthPanel.close"));
    setPlainToolTip(m_close, localized(NUVRA_TEXT("Sağlık panelini gizle")));
    // The button shows just an icon, so its name for screen readers is read back from the tooltip,
    // which must be set first.
    m_close->setAccessibleName(m_close->toolTip());
    row->addWidget(m_check);
    row->addWidget(m_certificate);
    row->addWidget(m_close);
    m_card->body()->addLayout(row);

    // The chips and the figures stand under the row, across the card from the title's edge (beside the
    // buttons they would be cut): on one line where the card is wide enough for both, else the figures
    // under the chips. Never left out: a short window makes room elsewhere.
    m_chips = new QWidget(m_card);
    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    // refresh() indexes these labels and the list of check chips from 0 to 3, so this count, its
    // loop and that list must agree.
    for (int i = 0; i < 4; ++i) {
        auto* chip = new Pill(QString(), QString(), ColorRole::secondaryText, m_chips);
        chip->setObjectName(QStringLiteral("workspace.healthPanel.chip"));
        // A chip is whole or not there: never cut.
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_chipLabels << chip;
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    // The card's least width is not the chips' and the figures' side by side: placeFigures() decides.
    m_chips->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_metrics = new QWidget(m_card);
    // Fixed across, so the row of figures keeps its 310 and is not stretched by the grid column it
    // stands in.
    m_metrics->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* metrics = new QHBoxLayout(m_metrics);
    metrics->setContentsMargins(0, 0, 0, 0);
    metrics->setSpacing(10);
    for (int i = 0; i < 4; ++i) {
        // The title small and grey over the value, which shrinks to three quarters before it is cut.
        auto* cell = new QWidget(m_metrics);
        cell->setObjectName(QStringLiteral("workspace.healthPanel.figure"));
        cell->setFixedWidth(kFigureWidth);
        auto* lines = new QVBoxLayout(cell);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* title = makePlainLabel({}, cell);
        title->setObjectName(QStringLiteral("workspace.healthPanel.figure.title"));
        setTextStyle(title, TextStyle::caption2);
        setTextColorRole(title, ColorRole::secondaryText);
        auto* value = new ShrinkingLabel(cell);
        value->setObjectName(QStringLiteral("workspace.healthPanel.figure.value"));
        setTextStyle(value, TextStyle::caption, {.bold = true});
        value->setMinimumScale(0.75);
        lines->addWidget(title);
        lines->addWidget(value);
        // Together at the top, whatever height the row gives the cell.
        lines->addStretch(1);
        m_figureTitles << title;
        m_figureValues << value;
        metrics->addWidget(cell);
    }
    m_extras = new QGridLayout;
    // Indents the grid by the badge's width and the row's gap, which lines the chips up with the
    // title: a badge hint of 50 gives 50 + 14 = 64.
    m_extras->setContentsMargins(m_badge->sizeHint().width() + row->spacing(), 0, 0, 0);
    m_extras->setHorizontalSpacing(row->spacing());
    m_extras->setVerticalSpacing(column->spacing());
    // Column 0 takes the spare width, which keeps the figures at the right edge once they move to
    // column 1.
    m_extras->setColumnStretch(0, 1);
    m_extras->addWidget(m_chips, 0, 0);
    // The figures start under the chips, which is what m_figuresBeside = false says;
    // placeFigures() relies on the flag and the grid agreeing.
    m_extras->addWidget(m_metrics, 1, 0, Qt::AlignLeft);
    m_card->body()->addLayout(m_extras);

    connect(m_check, &QPushButton::clicked, &m_health, &HealthController::startHealthCheck);
    connect(m_certificate, &QPushButton::clicked, this, &VaultHealthStatusPanel::promptHealthReportExport);
    connect(m_close, &QPushButton::clicked, &m_health, &HealthController::closeHealthPanel);
    // Several signals in a row lead to one scheduled refresh instead of a repaint for each.
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    auto queue = [coalescer] { coalescer->schedule(); };
    // The braced list deduces a single pointer type, so a signal with other parameters cannot join
    // it and needs a connect of its own, as isBusyChanged has below.
    for (auto signal : {&OperationController::isProcessingChanged, &OperationController::statusMessageChanged,
                        &OperationController::progressValueChanged, &OperationController::progressDetailChanged,
                        &OperationController::runningOperationKindChanged})
        connect(&m_operations, signal, this, queue);
    connect(&m_runner, &OperationRunner::isBusyChanged, this, queue);
    connect(&m_health, &HealthController::lastHealthReportChanged, this, queue);
    for (auto signal : {&OpenVaultController::activeArchiveURLChanged, &OpenVaultController::isPreviewModeChanged})
        connect(&m_openVault, signal, this, queue);
    // Called directly, so that the card is filled before any signal arrives. It must stay last: it
    // touches every widget made above and the grid.
    refresh();
}

// Rewrites the whole card from a fresh state and keeps nothing from the previous pass, so it may
// run at any time and any number of times once the constructor has built the widgets.
void VaultHealthStatusPanel::refresh() {
    const HealthPanelState s = makeHealthPanelState(inputsOf(m_health, m_operations, m_runner, m_openVault));
    const ColorRole tint = colorRole(s.tint);
    m_card->setTint(tint);
    m_badge->setSymbol(s.symbol);
    m_badge->setTint(tint);
    showPlainText(m_status, s.title);
    // The status title sits in a capsule of its own colour.
    const QColor statusColour = kitColor(tint, palette());
    // The text has the full colour, the capsule the same colour at alpha 26 of 255, about a tenth.
    // The components are passed one by one because rgba() takes numbers, not the name used for the
    // text.
    m_status->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 26); border-radius: 9px;"
                                           " padding: 3px 8px; }")
                                .arg(statusColour.name())
                                .arg(statusColour.red())
                                .arg(statusColour.green())
                                .arg(statusColour.blue()));
    showPlainText(m_detail, s.detail);
    // The bar and percentage take turns with the chips: with a progress value the first two show,
    // without one the chips do.
    m_bar->setVisible(s.progress.has_value());
    m_percent->setVisible(s.progress.has_value());
    // The cast cuts off the fraction: 0.4567 becomes 456 of 1000.
    if (s.progress) m_bar->setValue(int(*s.progress * 1000.0));
    showPlainText(m_percent, s.progressLine);
    m_chips->setVisible(!s.progress.has_value());
    const auto chips = healthCheckChips();
    for (int i = 0; i < 4; ++i) {
        m_chipLabels[i]->setText(chips[size_t(i)].first);
        m_chipLabels[i]->setSymbol(chips[size_t(i)].second);
        m_chipLabels[i]->setTint(colorRole(s.chipTint));
    }
    m_metrics->setVisible(!s.metrics.empty());
    // Bounded by the four cells as well as by the metrics, so a longer list is cut at four and a
    // shorter one is not read past its end. An empty list has hidden the whole row just above.
    for (int i = 0; i < 4 && i < int(s.metrics.size()); ++i) {
        showPlainText(m_figureTitles[i], s.metrics[size_t(i)].title);
        m_figureValues[i]->setText(s.metrics[size_t(i)].value);
    }
    m_check->setIcon(SymbolMap::icon(QStringLiteral("checkmark.shield.fill"), kitColor(ColorRole::accent)));
    m_check->setText(plainControlText(s.checkButtonTitle));
    m_check->setEnabled(s.checkEnabled);
    m_certificate->setEnabled(s.certificateEnabled);
    m_close->setEnabled(s.closeEnabled);
    // Comes after the texts and visibilities are set, because the choice depends on the chips'
    // width and on whether they are hidden.
    placeFigures();
}

// Compares the width both groups want with the width the card leaves, and moves the figures
// between cell (1, 0) under the chips and cell (0, 1) beside them.
void VaultHealthStatusPanel::placeFigures() {
    const QMargins padding = m_card->body()->contentsMargins() + m_card->contentsMargins();
    // For example, a panel 800 wide with margins of 12 a side and an indent of 64 leaves 800 - 24
    // - 64 = 712. Chips of 400, the gap of 14 and figures of 310 need 724, so the figures go
    // under; at a width of 812 they just fit beside.
    const int room = width() - padding.left() - padding.right() - m_extras->contentsMargins().left();
    const int needed = m_chips->sizeHint().width() + m_extras->horizontalSpacing() + m_metrics->sizeHint().width();
    // isHidden() reports an explicit hide, whereas isVisible() would also be false while the panel
    // itself is not yet shown, as in the constructor's refresh. With the chips hidden during
    // progress the figures go to the lower row.
    const bool beside = !m_chips->isHidden() && needed <= room;
    // Most resizes do not change the answer; returning here spares the grid a new layout each
    // time.
    if (beside == m_figuresBeside) return;
    m_figuresBeside = beside;
    // Takes the figures out of their old cell without deleting them: they remain a child of the
    // card and are added again below.
    m_extras->removeWidget(m_metrics);
    if (beside)
        m_extras->addWidget(m_metrics, 0, 1, Qt::AlignRight);
    else
        m_extras->addWidget(m_metrics, 1, 0, Qt::AlignLeft);
}

// A new width can change the answer without any signal from the engine, so the placement is
// checked here too.
void VaultHealthStatusPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFigures();
}

}  // namespace nuvra
