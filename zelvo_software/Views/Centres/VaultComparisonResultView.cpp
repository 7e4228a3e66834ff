/*
 * Shows one comparison result in a sheet and saves its report on request. The constructor builds
 * all the widgets once from the view state that makeComparisonViewState derives from the result;
 * the result itself is kept for the export. The save button follows the runner's busy state.
 * saveReport is a coroutine that waits for the file dialog and then hands the result and the
 * chosen location to the health controller.
 */
#include "Views/Centres/VaultComparisonResultView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Health/HealthController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Operations/OperationRunner.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/ComparisonViewState.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/WindowSheets.h"

namespace nuvra {
namespace {

QWidget* makeRow(const ComparisonRow& row) {
    auto* card = makePlainCard(10, 10);
    card->body()->setSpacing(4);
    auto* path = makePlainLabel(row.path, TextStyle::callout);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setWordWrap(true);
    card->body()->addWidget(path);
    auto* values = new QHBoxLayout;
    values->setSpacing(12);
    // Either value may be missing; a missing one adds no label, so the other takes its place at
    // the left.
    for (const auto& value : {row.oldValue, row.newValue})
        if (value) values->addWidget(makePlainLabel(*value, TextStyle::caption2, ColorRole::secondaryText));
    values->addStretch(1);
    card->body()->addLayout(values);
    return card;
}

QWidget* makeSection(const ComparisonSection& section) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The section's title is a lookup key until here, like the captions of the counts below.
    column->addWidget(makePlainLabel(localized(section.title.toUtf8().constData()), TextStyle::subheadline,
                                     colorRole(section.tint), {.bold = true}));
    for (const ComparisonRow& row : section.rows) column->addWidget(makeRow(row));
    return box;
}

}  // namespace

// The base class is initialised before the members, so it can still read `result` before m_result
// takes its contents. After that the parameter is moved from, and the body has to use m_result.
// The controllers are held by reference and must outlive the sheet.
VaultComparisonResultView::VaultComparisonResultView(Controllers engine, VaultComparisonResult result,
                                                     const ViewServices& services, QWidget* parent)
    : CentreFrame({QStringLiteral("arrow.left.and.right.circle.fill"), ColorRole::accent,
                   localized("Kasa Karşılaştırması"), makeComparisonViewState(result).vaultNames},
                  parent),
      m_engine(engine),
      m_result(std::move(result)),
      m_services(services) {
    setObjectName(QStringLiteral("VaultComparisonResultView"));
    setMinimumSize(520, 440);
    resize(560, 480);
    const ComparisonViewState state = makeComparisonViewState(m_result);

    QVBoxLayout* summaryColumn = addBandColumn(8);
    auto* headline = makePlainLabel(state.headline, TextStyle::callout, ColorRole::primaryText, {.bold = true});
    headline->setObjectName(QStringLiteral("comparisonHeadline"));
    summaryColumn->addWidget(headline);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    int index = 0;
    // The cards are named in the order of the counts: comparisonCount0, comparisonCount1 and so
    // on.
    for (const ComparisonCount& count : state.counts)
        cards->addWidget(makeSummaryCard(localized(count.caption.toUtf8().constData()), QString::number(count.count),
                                         count.tint, QStringLiteral("comparisonCount%1").arg(index++)));
    cards->addStretch(1);
    summaryColumn->addLayout(cards);
    QVBoxLayout* detailsColumn = addScrollingContent(QStringLiteral("comparisonDetails"), 14);
    if (state.sections.isEmpty())
        detailsColumn->addWidget(makePlainLabel(localized(kComparisonIdenticalText), TextStyle::callout,
                                                ColorRole::secondaryText));
    for (const ComparisonSection& section : state.sections) detailsColumn->addWidget(makeSection(section));
    detailsColumn->addStretch(1);
    m_saveButton = makeCentreButton("Raporu Kaydet", QStringLiteral("saveReportButton"));
    addFooter({m_saveButton});

    connect(m_saveButton, &QPushButton::clicked, this, &VaultComparisonResultView::saveReport);
    // Saving while another operation runs would only be refused by the engine: the button waits instead.
    connect(&m_engine.runner(), &OperationRunner::isBusyChanged, this, &VaultComparisonResultView::refreshSaveButton);
    // The signal reports only changes, so an operation already running when the sheet opens needs
    // this first call.
    refreshSaveButton();
}

void VaultComparisonResultView::refreshSaveButton() { m_saveButton->setEnabled(!m_engine.runner().isBusy()); }

QCoro::Task<> VaultComparisonResultView::saveReport() {
    // Checked here as well as on the button, because saveReport is public and can be called
    // without it.
    if (m_engine.runner().isBusy() || !m_services.fileDialogs) co_return;
    // The sheet can be destroyed while the dialog is open, and the coroutine would then resume
    // with a dangling `this`; the pointer turns null instead.
    const QPointer<VaultComparisonResultView> self(this);
    // Created before the dialog opens, so that the check after the wait covers the time it was
    // open.
    const LockWatch lock(this);
    QCoro::Task<std::optional<QString>> asking =
        m_services.fileDialogs->saveFile(this, localized("Karşılaştırma raporunun kaydedileceği konumu seçin"),
                                         localized("Karşılaştırma-Raporu.md"), QString());
    const std::optional<QString> destination = co_await asking;
    // `self` is tested first, since the members may be gone. A dismissed dialog, an empty path or
    // a lock reported by the watch ends the save without a message.
    if (!self || !destination || destination->isEmpty() || lock.lockedSince()) co_return;
    m_engine.health().exportComparisonReport(m_result, *destination);
}

}  // namespace nuvra
