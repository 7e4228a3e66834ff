/*
 * Builds the sections of the performance centre as trees of widgets. The small helpers at the top
 * make the recurring pieces (columns, tiles, chips, bar rows), and the public functions fill them
 * from state or metrics passed in. Nothing is kept after a function returns: the texts, colours
 * and enabled flags are those of the moment of building, so a change shows only after building
 * again. The returned widgets have no parent, so the caller must put them into a layout or
 * otherwise own them.
 */
#include "Views/Centres/PerformanceSections.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/DateFormatter.h"
#include "Core/Localization.h"
#include "Views/Centres/CentreWidgets.h"
#include "Views/Centres/PerformanceChartState.h"
#include "Views/Centres/RelativeTimeText.h"
#include "Views/Kit/CapsuleBar.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/ShrinkingLabel.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {
namespace {

constexpr int kCompactTileWidth = 74;

// Looks up a text that is known only at run time. The temporary UTF-8 buffer lives until the call
// to localized has returned, so the pointer must not be kept beyond it.
QString sectionText(const QString& text) { return localized(text.toUtf8().constData()); }

// Hands back two things: the box as the result and its layout through the pointer. The layout
// belongs to the box, so callers add to it but never delete it. The margins are zero so that
// nested columns line up with their surroundings.
QWidget* column(int spacing, QVBoxLayout** layout) {
    auto* box = new QWidget;
    *layout = new QVBoxLayout(box);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return box;
}

QLabel* washLabel(const QString& text, ColorRole tint, double opacity) {
    auto* label = makePlainLabel(text, TextStyle::caption2, tint, {.bold = true});
    // The colour is written into the style sheet as a fixed value when the label is made. HexArgb
    // keeps the alpha part; the default name() would drop it and give a solid background.
    const QColor wash = withOpacity(kitColor(tint), opacity);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 3px 8px; }")
                             .arg(wash.name(QColor::HexArgb)));
    return label;
}

ElidedLabel* oneLine(const QString& text, TextStyle style, ColorRole color, TextStyleOptions options = {}) {
    auto* label = new ElidedLabel(text);
    // Its whole width when there is room, down to an ellipsis when there is not.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextStyle(label, style, options);
    setTextColorRole(label, color);
    return label;
}

QWidget* compactTile(const CompactTileText& tile) {
    QVBoxLayout* layout = nullptr;
    QWidget* box = column(2, &layout);
    // Its width when there is room; narrower (its value shrinking) rather than the card's title being cut.
    box->setMaximumWidth(kCompactTileWidth);
    // The empty spacer gives the tile a preferred width of 74 even when its texts are short. As
    // the maximum is also 74, tiles come out equally wide when there is room, and the Preferred
    // policy still lets them become narrower.
    layout->addSpacerItem(new QSpacerItem(kCompactTileWidth, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    layout->addWidget(makePlainLabel(sectionText(tile.title), TextStyle::caption2, ColorRole::secondaryText));
    // One line that shrinks to three quarters of its size before it is cut.
    auto* value = new ShrinkingLabel;
    value->setText(sectionText(tile.value));
    value->setMinimumScale(0.75);
    setTextStyle(value, TextStyle::caption, {.bold = true});
    setTextColorRole(value, ColorRole::primaryText);
    value->setObjectName(QStringLiteral("tileValue"));
    layout->addWidget(value);
    return box;
}

QWidget* chip(const HealthChip& chip) {
    auto* pill = new Pill(sectionText(chip.title), chip.symbol, colorRole(chip.tint));
    pill->setObjectName(QStringLiteral("healthChip"));
    return pill;
}

// The certificate card inside the health panel: a header line with an optional date, then a line
// of tiles. The stretch in the header pushes the date to the right edge, and the one after the
// tiles keeps them together on the left.
QWidget* certificatePreview(const CertificatePreviewState& state) {
    auto* box = makePlainCard(10, 10);
    box->setTint(ColorRole::orange);
    box->setObjectName(QStringLiteral("certificatePreview"));
    box->body()->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolLabel(QStringLiteral("doc.badge.gearshape"), 14, ColorRole::orange));
    header->addWidget(makePlainLabel(localized("Sertifika Önizleme"), TextStyle::caption, ColorRole::primaryText,
                                     {.bold = true}));
    header->addStretch(1);
    if (state.headerDate)
        header->addWidget(makePlainLabel(*state.headerDate, TextStyle::caption2, ColorRole::secondaryText));
    box->body()->addLayout(header);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    for (const CompactTileText& tile : state.tiles) tiles->addWidget(compactTile(tile));
    tiles->addStretch(1);
    box->body()->addLayout(tiles);
    return box;
}

// One line of a chart: a leading widget, a bar and a text. Only the bar stretches, so bars in
// successive rows start and end at the same places as long as the caller gives each leading widget
// the same fixed width and passes the same trailing width. The duration chart uses 92 and 56, the
// gain trend 150 and 72. The row takes over the leading widget through its layout.
QWidget* barRow(QWidget* leading, StateTint tint, const CapsuleBarShare& share, const QString& trailing,
                int trailingWidth) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(leading);
    auto* bar = new CapsuleBar(colorRole(tint));
    bar->setObjectName(QStringLiteral("chartBar"));
    bar->setShare(share.fraction, share.minimumWidth);
    layout->addWidget(bar, 1);
    // Only orange and green carry over to the text; a bar of another tint, such as blue, gets a
    // text in the secondary colour.
    auto* text = makePlainLabel(trailing, TextStyle::caption2, colorRole(tint == StateTint::orange ||
                                                                             tint == StateTint::green
                                                                         ? tint
                                                                         : StateTint::secondary),
                                {.monospaced = true});
    text->setFixedWidth(trailingWidth);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(text);
    return row;
}

}  // namespace

QWidget* makeLiveHealthPanel(const CentreHealthPanelState& state, const HealthPanelActions& actions) {
    // Without a report the rest of the state is not read, and the message card takes the place of
    // the whole panel, buttons included. It carries the same object name as the full panel, so a
    // search by name finds either one.
    if (!state.hasReport) {
        QWidget* empty = makeEmptyStateCard(localized(kHealthPanelEmptyMessage), QStringLiteral("shield.lefthalf.filled"));
        empty->setObjectName(QStringLiteral("liveHealthPanel"));
        return empty;
    }
    auto* card = makePlainCard(12, 12);
    card->setObjectName(QStringLiteral("liveHealthPanel"));
    card->body()->setSpacing(12);
    const ColorRole statusColor = colorRole(state.status.tint);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* icon = new SymbolLabel(state.status.symbol, 20, statusColor);
    icon->setObjectName(QStringLiteral("healthStatusIcon"));
    icon->setFixedSize(42, 42);
    icon->setAlignment(Qt::AlignCenter);
    const QColor wash = withOpacity(kitColor(statusColor), 0.12);
    icon->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; }").arg(wash.name(QColor::HexArgb)));
    // Aligned to the top, the icon stays level with the title when the lines beside it make the
    // header taller.
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // The title and the badge show whole (the size tiles give way); the name and the time are cut rather
    // than the sheet scrolling sideways.
    titleRow->addWidget(
        makePlainLabel(localized("Kasa Sağlığı"), TextStyle::subheadline, ColorRole::primaryText, {.bold = true}));
    auto* badge = washLabel(sectionText(state.badgeWord), statusColor, 0.10);
    badge->setObjectName(QStringLiteral("healthStatusBadge"));
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    titles->addWidget(oneLine(state.archiveName, TextStyle::caption, ColorRole::secondaryText));
    if (state.checkedAtText)
        titles->addWidget(oneLine(*state.checkedAtText, TextStyle::caption2, ColorRole::secondaryText));
    // The stretch of 1 gives spare width to the titles, while the size tiles added after them have
    // none and stay at the right.
    header->addLayout(titles, 1);
    for (const CompactTileText& tile : state.sizeTiles) header->addWidget(compactTile(tile), 0, Qt::AlignTop);
    card->body()->addLayout(header);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const HealthChip& item : state.chips) chips->addWidget(chip(item));
    chips->addStretch(1);
    card->body()->addLayout(chips);
    card->body()->addWidget(certificatePreview(state.certificate));

    auto* actionsRow = new QHBoxLayout;
    actionsRow->setSpacing(10);
    auto* check =
        new PaddedButton(SymbolMap::icon(QStringLiteral("checkmark.shield.fill"), kitColor(ColorRole::accent)),
                         plainControlText(sectionText(state.checkButtonText)));
    check->setObjectName(QStringLiteral("healthCheckButton"));
    // In a dialog, push buttons are auto-default unless told otherwise, and pressing Enter could
    // then start the check.
    check->setAutoDefault(false);
    check->setEnabled(state.isCheckEnabled);
    // The function is copied into the lambda, so `actions` itself may be gone by the time of the
    // click; whatever the function refers to must still exist then. The check matters because
    // calling an empty std::function throws. With the button as context, the connection ends when
    // the button is destroyed.
    QObject::connect(check, &QPushButton::clicked, check, [run = actions.startHealthCheck] {
        if (run) run();
    });
    actionsRow->addWidget(check);
    auto* certificate = new PaddedButton(SymbolMap::icon(QStringLiteral("doc.badge.gearshape"), kitColor(ColorRole::accent)),
                                        localized("Sertifika"));
    certificate->setObjectName(QStringLiteral("certificateButton"));
    certificate->setAutoDefault(false);
    certificate->setEnabled(state.isCertificateEnabled);
    // Same arrangement as for the check button: a copied function, skipped when empty.
    QObject::connect(certificate, &QPushButton::clicked, certificate, [save = actions.saveCertificate] {
        if (save) save();
    });
    actionsRow->addWidget(certificate);
    if (state.compressionRatioText)
        actionsRow->addWidget(makePlainLabel(sectionText(*state.compressionRatioText), TextStyle::caption2,
                                             ColorRole::secondaryText, {.bold = true}));
    actionsRow->addStretch(1);
    card->body()->addLayout(actionsRow);
    return card;
}

// Shows one bar row for each entry that averageDurationRows derives from the metrics. There is no
// message for an empty result: the header and the card are added in any case, and the card then
// has no rows.
QWidget* makeAverageDurationChart(const QList<OperationPerformanceMetric>& metrics) {
    QVBoxLayout* layout = nullptr;
    QWidget* section = column(10, &layout);
    section->setObjectName(QStringLiteral("averageDurationChart"));
    layout->addWidget(makeSectionHeader(localized("Ortalama Süre Grafiği"),
                                        localized("İşlem türlerine göre ortalama çalışma süresi")));
    auto* card = makePlainCard(12, 12);
    card->body()->setSpacing(8);
    for (const AverageDurationRow& row : averageDurationRows(metrics)) {
        auto* label = makePlainLabel(sectionText(row.label), TextStyle::caption, ColorRole::primaryText, {.bold = true});
        // A fixed label width makes all bars of the chart begin at the same x, so their lengths
        // can be compared.
        label->setFixedWidth(92);
        card->body()->addWidget(barRow(label, row.tint, row.bar, row.meanText, 56));
    }
    layout->addWidget(card);
    return section;
}

// The cards follow the given list as it is. It is neither sorted nor cut here, so the caller must
// pass the slowest operations in the wanted order, and no more than the five the heading speaks
// of.
QWidget* makeSlowestOperationsSection(const QList<OperationPerformanceMetric>& slowest) {
    QVBoxLayout* layout = nullptr;
    QWidget* section = column(10, &layout);
    section->setObjectName(QStringLiteral("slowestOperations"));
    layout->addWidget(makeSectionHeader(localized("En Yavaş 5 İşlem"), localized("İyileştirme için ilk bakılacak kayıtlar")));
    if (slowest.isEmpty()) layout->addWidget(makeEmptyStateCard(localized("Yavaş işlem ölçümü yok."), QStringLiteral("tortoise")));
    for (const OperationPerformanceMetric& metric : slowest) {
        auto* card = makePlainCard(10, 10);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new SymbolLabel(QStringLiteral("timer"), 16, ColorRole::orange));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(makePlainLabel(sectionText(metric.title), TextStyle::callout, ColorRole::primaryText, {.bold = true}));
        texts->addWidget(makePlainLabel(sectionText(metric.summaryText()), TextStyle::caption2, ColorRole::secondaryText));
        row->addLayout(texts, 1);
        // The duration is shown as the metric formats it, without the lookup that the title and
        // summary go through.
        row->addWidget(makePlainLabel(metric.durationText(), TextStyle::caption, ColorRole::orange, {.bold = true}));
        card->body()->addLayout(row);
        layout->addWidget(card);
    }
    return section;
}

QWidget* makeGainTrendSection(const QList<OperationPerformanceMetric>& metrics) {
    QVBoxLayout* layout = nullptr;
    QWidget* section = column(10, &layout);
    section->setObjectName(QStringLiteral("gainTrend"));
    layout->addWidget(makeSectionHeader(localized("Sıkıştırma Kazancı Trendi"),
                                        localized("Son arşivleme/çıkarma çıktılarındaki oran")));
    // The emptiness test is on the derived entries and not on the metrics, so a list of metrics
    // that yields no entry also shows the message.
    const QList<GainTrendEntry> entries = gainTrendEntries(metrics);
    if (entries.isEmpty()) {
        layout->addWidget(makeEmptyStateCard(localized("Sıkıştırma kazancı hesaplanacak kayıt yok."),
                                             QStringLiteral("archivebox")));
        return section;
    }
    auto* card = makePlainCard(12, 12);
    card->body()->setSpacing(8);
    for (const GainTrendEntry& entry : entries) {
        QVBoxLayout* texts = nullptr;
        QWidget* leading = column(2, &texts);
        // The leading column holds two lines of varying length; its fixed width keeps the bars
        // aligned from row to row.
        leading->setFixedWidth(150);
        texts->addWidget(makePlainLabel(sectionText(entry.metric.title), TextStyle::caption, ColorRole::primaryText, {.bold = true}));
        texts->addWidget(makePlainLabel(relativeTimeText(entry.metric.finishedAt), TextStyle::caption2, ColorRole::secondaryText));
        // Tint, bar share and text all come from the same entry, so the three agree on the gain
        // they show.
        card->body()->addWidget(barRow(leading, gainTint(entry.gain), gainBar(entry.gain), gainText(entry), 72));
    }
    layout->addWidget(card);
    return section;
}

// Lists the checks in the order given, without filtering, so choosing health checks from the
// history is up to the caller. An empty list leaves the loop idle and shows only the message card.
QWidget* makeRecentHealthChecksSection(const QList<OperationHistoryEntry>& checks) {
    QVBoxLayout* layout = nullptr;
    QWidget* section = column(10, &layout);
    section->setObjectName(QStringLiteral("recentHealthChecks"));
    layout->addWidget(makeSectionHeader(localized("Son Sağlık Kontrolleri"), localized("Önceki doğrulama sonuçları")));
    if (checks.isEmpty())
        layout->addWidget(makeEmptyStateCard(localized("Henüz sağlık kontrolü geçmişi yok."),
                                             QStringLiteral("clock.badge.questionmark")));
    for (const OperationHistoryEntry& entry : checks) {
        const SymbolStyle outcome = healthCheckOutcomeSymbol(entry);
        auto* card = makePlainCard(10, 10);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new SymbolLabel(outcome.symbol, 16, colorRole(outcome.tint)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(makePlainLabel(sectionText(entry.title), TextStyle::callout, ColorRole::primaryText, {.bold = true}));
        auto* message = makePlainLabel(sectionText(entry.message), TextStyle::caption, ColorRole::secondaryText);
        // The message may be long; wrapping lets the card grow downwards instead of forcing the
        // column wider. The stretch on the texts below gives it the width left over by the icon
        // and the date.
        message->setWordWrap(true);
        texts->addWidget(message);
        row->addLayout(texts, 1);
        row->addWidget(makePlainLabel(sharedDateFormatter().string(entry.timestamp), TextStyle::caption2,
                                      ColorRole::secondaryText));
        card->body()->addLayout(row);
        layout->addWidget(card);
    }
    return section;
}

}  // namespace nuvra
