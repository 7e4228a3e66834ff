#include "Views/Workspace/OperationSummaryCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/RefreshCoalescer.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Workspace/StatusBarState.h"
#include "Views/Workspace/WorkspaceStates.h"

namespace nuvra {

namespace {
// The kind's symbol on a faint tile of its colour.
constexpr int kTileEdge = 32;
constexpr int kTileSymbolSize = 18;
constexpr qreal kTileCornerRadius = 8;
constexpr qreal kTileFillOpacity = 0.12;
}  // namespace

OperationSummaryCard::OperationSummaryCard(const OperationSummary& summary, bool dismissible, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("workspace.summaryCard"));
    const SummaryCardStyle style = summaryCardStyle(summary.kind);
    const ColorRole tint = colorRole(style.tint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new CardFrame(this);
    card->setTint(tint);
    card->setCornerRadius(12);
    outer->addWidget(card);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* icon =
        new SymbolTile(style.symbol, tint, kTileEdge, kTileSymbolSize, kTileCornerRadius, kTileFillOpacity, card);
    icon->setObjectName(QStringLiteral("workspace.summaryCard.symbol"));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = makePlainLabel(localized(summary.title.toUtf8().constData()), TextStyle::callout, std::nullopt,
                                 {.bold = true}, card);
    // One line, cut: a long message never asks the window for more width.
    auto* message = new ElidedLabel(localized(summary.message.toUtf8().constData()), Qt::ElideRight, card);
    message->setObjectName(QStringLiteral("workspace.summaryCard.message"));
    setTextStyle(message, TextStyle::caption2);
    setTextColorRole(message, ColorRole::secondaryText);
    texts->addWidget(title);
    texts->addWidget(message);
    row->addLayout(texts, 1);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(2);
    // The count stands out; the size under it is the quieter figure.
    const SummaryCardFigures shown = summaryCardFigures(summary);
    const struct {
        const std::optional<QString>& text;
        const char* name;
        bool bold;
        std::optional<ColorRole> color;
    } lines[] = {{shown.count, "workspace.summaryCard.count", true, std::nullopt},
                 {shown.size, "workspace.summaryCard.size", false, ColorRole::secondaryText}};
    for (const auto& line : lines) {
        if (!line.text) continue;
        auto* label = makePlainLabel(*line.text, TextStyle::caption2, line.color, {.bold = line.bold}, card);
        label->setObjectName(QString::fromLatin1(line.name));
        label->setAlignment(Qt::AlignRight);
        figures->addWidget(label);
    }
    row->addLayout(figures);
    if (dismissible) {
        auto* close = new QPushButton(SymbolMap::icon(QStringLiteral("xmark"), kitColor(ColorRole::secondaryText)),
                                      QString(), card);
        close->setObjectName(QStringLiteral("workspace.summaryCard.close"));
        close->setFlat(true);
        close->setAccessibleName(localized(NUVRA_TEXT("İşlem özetini kapat")));
        connect(close, &QPushButton::clicked, this, &OperationSummaryCard::dismissed);
        row->addWidget(close);
    }
    card->body()->addLayout(row);
}

CompactInfoBar::CompactInfoBar(OperationController& operations, OpenVaultController& openVault,
                               CreationController& creation, QWidget* parent)
    : QWidget(parent), m_operations(operations), m_openVault(openVault), m_creation(creation) {
    setObjectName(QStringLiteral("main.statusBar"));
    auto* column = new QVBoxLayout(this);
    // The status line's label keeps its own room above and below its text.
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_symbol = makeTightPlainLabel(this);
    // The status and the step are cut to one line: a long one never asks the window for more width.
    m_status = new ElidedLabel(QString(), Qt::ElideRight, this);
    m_status->setObjectName(QStringLiteral("main.status"));
    m_status->setAccessibleName(localized(NUVRA_TEXT("Durum")));
    m_status->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_warning = makePlainLabel({}, this);
    m_warning->setObjectName(QStringLiteral("main.statusWarning"));
    m_size = makePlainLabel({}, this);
    setTextStyle(m_status, TextStyle::caption);
    setTextColorRole(m_status, ColorRole::secondaryText);
    setTextStyle(m_warning, TextStyle::caption2);
    setTextColorRole(m_warning, ColorRole::orange);
    // A capsule of the warning colour behind the text.
    const QColor orange = kitColor(ColorRole::orange, palette());
    m_warning->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, 31); color: %4; border-radius: 8px;"
                                            " padding: 2px 6px; }")
                                 .arg(orange.red())
                                 .arg(orange.green())
                                 .arg(orange.blue())
                                 .arg(orange.name()));
    setTextStyle(m_size, TextStyle::caption2);
    setTextColorRole(m_size, ColorRole::secondaryText);
    row->addWidget(m_symbol);
    row->addWidget(m_status);
    row->addWidget(m_warning);
    row->addStretch(1);
    row->addWidget(m_size);
    column->addLayout(row);
    m_progressBlock = new QWidget(this);
    auto* block = new QVBoxLayout(m_progressBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(3);
    m_detail = new ElidedLabel(QString(), Qt::ElideRight, m_progressBlock);
    m_detail->setObjectName(QStringLiteral("main.statusDetail"));
    setTextStyle(m_detail, TextStyle::caption2);
    setTextColorRole(m_detail, ColorRole::secondaryText);
    m_bar = new QProgressBar(m_progressBlock);
    m_bar->setObjectName(QStringLiteral("main.statusProgress"));
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    block->addWidget(m_detail);
    block->addWidget(m_bar);
    column->addWidget(m_progressBlock);
    auto* coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    auto queue = [coalescer] { coalescer->schedule(); };
    for (auto signal : {&OperationController::statusMessageChanged, &OperationController::isProcessingChanged,
                        &OperationController::progressValueChanged, &OperationController::progressDetailChanged})
        connect(&m_operations, signal, this, queue);
    for (auto signal : {&CreationController::stagingURLsChanged, &CreationController::stagingSizeSummaryChanged})
        connect(&m_creation, signal, this, queue);
    for (auto signal : {&OpenVaultController::archiveWarningMessageChanged, &OpenVaultController::isPreviewModeChanged})
        connect(&m_openVault, signal, this, queue);
    refresh();
}

void CompactInfoBar::refresh() {
    const StatusBarState state =
        makeStatusBarState(StatusBarInputs::fromControllers(m_operations, m_openVault, m_creation));
    m_symbol->setPixmap(SymbolMap::pixmap(state.symbol, 12, kitColor(ColorRole::secondaryText, palette())));
    m_status->setText(state.status);
    m_status->setAccessibleDescription(state.status);
    m_warning->setVisible(state.warning.has_value());
    showPlainText(m_warning, state.warning.value_or(QString()));
    m_size->setVisible(state.sizeText.has_value());
    showPlainText(m_size, state.sizeText.value_or(QString()));
    m_progressBlock->setVisible(state.showsProgress);
    m_detail->setVisible(state.detail.has_value());
    m_detail->setText(state.detail.value_or(QString()));
    if (state.fraction) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(*state.fraction * 1000.0));
    } else {
        m_bar->setRange(0, 0);
    }
}

}  // namespace nuvra
