#include "Views/Centres/VaultComparisonResultView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/ComparisonViewState.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/SymbolLabel.h"
#include "Engine/Health/HealthController.h"

namespace nuvra {
namespace {

QWidget* makeRow(const ComparisonRow& row) {
    auto* card = makePlainCard(10, 10);
    card->body()->setSpacing(4);
    auto* path = makeCentreText(row.path, TextStyle::callout);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setWordWrap(true);
    card->body()->addWidget(path);
    auto* values = new QHBoxLayout;
    values->setSpacing(12);
    for (const auto& value : {row.oldValue, row.newValue})
        if (value) values->addWidget(makeCentreText(*value, TextStyle::caption2, ColorRole::secondaryText));
    values->addStretch(1);
    card->body()->addLayout(values);
    return card;
}

QWidget* makeSection(const ComparisonSection& section) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(makeCentreText(localized(section.title.toUtf8().constData()), TextStyle::subheadline,
                                     colorRole(section.tint), {.bold = true}));
    for (const ComparisonRow& row : section.rows) column->addWidget(makeRow(row));
    return box;
}

}  // namespace

VaultComparisonResultView::VaultComparisonResultView(ArchiveEngine& engine, VaultComparisonResult result,
                                                     const ViewServices& services, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_result(std::move(result)), m_services(services) {
    setObjectName(QStringLiteral("VaultComparisonResultView"));
    setWindowTitle(localized("Kasa Karşılaştırması"));
    setMinimumSize(520, 440);
    resize(560, 480);
    const ComparisonViewState state = makeComparisonViewState(m_result);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeCentreHeader(QStringLiteral("arrow.left.and.right.circle.fill"), ColorRole::accent,
                                       localized("Kasa Karşılaştırması"), state.vaultNames));
    layout->addWidget(makeCentreDivider());

    auto* summary = new QWidget;
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(16, 16, 16, 16);
    summaryColumn->setSpacing(8);
    auto* headline = makeCentreText(state.headline, TextStyle::callout, ColorRole::primaryText, {.bold = true});
    headline->setObjectName(QStringLiteral("comparisonHeadline"));
    summaryColumn->addWidget(headline);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    int index = 0;
    for (const ComparisonCount& count : state.counts)
        cards->addWidget(makeSummaryCard(localized(count.caption.toUtf8().constData()), QString::number(count.count),
                                         count.tint, QStringLiteral("comparisonCount%1").arg(index++)));
    cards->addStretch(1);
    summaryColumn->addLayout(cards);
    layout->addWidget(summary);
    layout->addWidget(makeCentreDivider());

    auto* details = new QWidget;
    auto* detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(16, 16, 16, 16);
    detailsColumn->setSpacing(14);
    if (state.sections.isEmpty())
        detailsColumn->addWidget(makeCentreText(localized(kComparisonIdenticalText), TextStyle::callout,
                                                ColorRole::secondaryText));
    for (const ComparisonSection& section : state.sections) detailsColumn->addWidget(makeSection(section));
    detailsColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("comparisonDetails"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(details);
    layout->addWidget(scroll, 1);
    layout->addWidget(makeCentreDivider());

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 12, 12, 12);
    m_saveButton = makeCentreButton("Raporu Kaydet", QStringLiteral("saveReportButton"));
    buttons->addWidget(m_saveButton);
    buttons->addStretch(1);
    auto* close = makeCentreButton("Kapat", QStringLiteral("closeButton"));
    close->setDefault(true);
    close->setAutoDefault(true);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_saveButton, &QPushButton::clicked, this, &VaultComparisonResultView::saveReport);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Saving while another operation runs would only be refused by the engine: the button waits instead.
    connect(&m_engine, &ArchiveEngine::isProcessingChanged, this, &VaultComparisonResultView::refreshSaveButton);
    refreshSaveButton();
}

void VaultComparisonResultView::refreshSaveButton() { m_saveButton->setEnabled(!m_engine.isProcessing()); }

void VaultComparisonResultView::saveReport() {
    if (m_engine.isProcessing() || !m_services.fileDialogs) return;
    const std::optional<QString> destination =
        m_services.fileDialogs->saveFile(this, localized("Karşılaştırma raporunun kaydedileceği konumu seçin"),
                                         localized("Karşılaştırma-Raporu.md"), QString());
    if (!destination || destination->isEmpty()) return;
    m_engine.health().exportComparisonReport(m_result, *destination);
}

}  // namespace nuvra
