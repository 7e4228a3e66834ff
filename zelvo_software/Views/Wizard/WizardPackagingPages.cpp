// Pages three and four of the wizard: packaging settings, and the final review.

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/LayoutClearing.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolHeading.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Wizard/ReviewRows.h"
#include "Views/Wizard/WizardLooks.h"
#include "Views/Wizard/WizardPages.h"
#include "Views/Wizard/WizardPanels.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/Wizard/WizardWidgets.h"

namespace nuvra {

namespace {
constexpr int kReviewSymbolSize = 14;
// Wider than the symbol's own size, and fixed, so that the titles start at the same x in each row.
constexpr int kReviewSymbolColumn = 18;
constexpr int kAuditSymbolSize = 12;

// One setting of the review: its symbol in a fixed column, the title, and the value on one line.
QWidget* reviewRowWidget(const ReviewRow& row, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("wizard.reviewRow"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    auto* symbol = new SymbolLabel(row.symbol, kReviewSymbolSize, ColorRole::accent, line);
    symbol->setFixedWidth(kReviewSymbolColumn);
    layout->addWidget(symbol);
    layout->addWidget(makePlainLabel(row.title, TextStyle::callout, std::nullopt, {}, line));
    // Eliding in the middle keeps both ends of a long value readable, such as the start and the
    // extension of a file name.
    auto* value = new ElidedLabel(row.value, Qt::ElideMiddle, line);
    setTextStyle(value, TextStyle::callout);
    setTextColorRole(value, ColorRole::secondaryText);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 1 gives the value the width left over by the symbol and the title; with the
    // right alignment above, short values line up at the card's edge.
    layout->addWidget(value, 1);
    return line;
}

// The raw value of an enum case doubles as its translation key. The temporary UTF-8 array lives
// until the call returns, which is long enough because the result is a QString of its own.
QString localizedRaw(const QString& raw) { return localized(raw.toUtf8().constData()); }

// Returns the key, not the translated text; refresh() passes it through localized(). The switch
// has no default, so a compiler that warns about unhandled cases can point here when a level is
// added.
const char* compressionDetailKey(CompressionLevel level) {
    switch (level) {
        case CompressionLevel::fast:
            return NUVRA_TEXT("Hızlı işlem, daha büyük dosya boyutu.");
        case CompressionLevel::normal:
            return NUVRA_TEXT("Hız ve boyut dengesi.");
        case CompressionLevel::max:
            return NUVRA_TEXT("En küçük dosya boyutu, daha uzun işlem süresi.");
    }
    return "";
}

const char* metadataModeDetailKey(MetadataProtectionMode mode) {
    switch (mode) {
        case MetadataProtectionMode::disabled:
            return NUVRA_TEXT("Üst veri temizliği kapalı.");
        case MetadataProtectionMode::standard:
            return NUVRA_TEXT(
                "Görsel, PDF, video ve OpenXML belgelerde temel üst veri temizliği uyumluluk odaklı uygulanır.");
        case MetadataProtectionMode::aggressive:
            return NUVRA_TEXT(
                "Temel temizliğe ek olarak görseller yeniden işlenir; ICC profili ve üst veri yan dosyaları hariç "
                "tutulur.");
    }
    return "";
}
// "Görsel Seç": the chosen picture becomes the carrier, unless the lock came meanwhile.
QCoro::Task<> chooseCarrierImage(QPointer<QWidget> page, QPointer<WizardSession> session) {
    // Both pointers are taken by value and so live in the coroutine's frame across the wait. They
    // turn null when the page or the session is destroyed.
    if (!page || !session) co_return;
    // Made before the panel opens, so that a lock at any moment of the wait is seen by
    // lockedSince() afterwards.
    const LockWatch lock(page);
    // The two false arguments are `multiple` and `folders`: one existing file is asked for, and
    // the filter offers only the JPEG and PNG extensions.
    QCoro::Task<QStringList> asking =
        session->panels().openItems(page->window(), localized(NUVRA_TEXT("Taşıyıcı görseli seçin (JPEG veya PNG)")),
                                    false, false, QStringLiteral("JPEG / PNG (*.jpg *.jpeg *.png)"));
    const QStringList chosen = co_await asking;
    // The page and the session are tested again because either may have gone while the panel was
    // up. An empty list means the panel was cancelled, and the carrier chosen earlier, if there is
    // one, stays. After a lock the answer is dropped even if a file was picked.
    if (!page || !session || chosen.isEmpty() || lock.lockedSince()) co_return;
    session->setCarrierImage(chosen.first());
}

}  // namespace

// Lays the sections out once, from top to bottom, and leaves the texts that depend on the session
// empty. The connections come next and refresh() last, because it writes to widgets that must all
// exist by then.
WizardPackagingPage::WizardPackagingPage(WizardSession& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    auto* page = new QVBoxLayout(this);
    page->setSpacing(18);
    page->addWidget(makeWizardPageTitle(ArchiveWizardStep::appearance, this));
    page->addWidget(makeCaption(localized(NUVRA_TEXT("Hazır Ayar")), this));
    QStringList presets;
    // The segments are added in the order of allCases(), and the activated handler below indexes
    // the same list. Sorting or filtering the labels here would make a click select a different
    // preset from the one shown.
    for (VaultPackagingPreset preset : allCases<VaultPackagingPreset>()) presets << localizedRaw(rawValue(preset));
    m_preset = new WizardSegmentedControl(presets, this);
    m_preset->setObjectName(QStringLiteral("wizard.preset"));
    m_preset->setAccessibleName(localized(NUVRA_TEXT("Hazır Ayar")));
    page->addWidget(m_preset);
    m_presetDetail = makeCaption(QString(), this, true);
    page->addWidget(m_presetDetail);
    page->addWidget(makeWizardDivider(this));

    page->addWidget(makeCaption(localized(NUVRA_TEXT("Sıkıştırma Seviyesi")), this));
    QStringList levels;
    for (CompressionLevel level : allCases<CompressionLevel>()) levels << localizedRaw(rawValue(level));
    m_compression = new WizardSegmentedControl(levels, this);
    m_compression->setObjectName(QStringLiteral("wizard.compression"));
    m_compression->setAccessibleName(localized(NUVRA_TEXT("Sıkıştırma")));
    page->addWidget(m_compression);
    m_compressionDetail = makeCaption(QString(), this, true);
    page->addWidget(m_compressionDetail);
    page->addWidget(makeWizardDivider(this));

    auto* metadataTitle =
        new SymbolHeading(QStringLiteral("wand.and.stars"), localized(NUVRA_TEXT("Üst Veri Koruması")),
                          TextStyle::subheadline, ColorRole::secondaryText, {}, this);
    metadataTitle->setObjectName(QStringLiteral("wizard.metadataTitle"));
    page->addWidget(metadataTitle);
    // Created without a parent; addLayout() below hands it to the page's layout. The labels in it
    // are children of the page itself.
    auto* modeRow = new QHBoxLayout;
    m_metadataMode = makePlainLabel({}, TextStyle::callout, std::nullopt, {.bold = true}, this);
    m_auditSymbol = new SymbolLabel(QStringLiteral("circle.slash"), kAuditSymbolSize, ColorRole::secondaryText, this);
    m_auditSymbol->setObjectName(QStringLiteral("wizard.auditSymbol"));
    m_auditState = makePlainLabel({}, TextStyle::caption, ColorRole::secondaryText, {}, this);
    m_auditState->setObjectName(QStringLiteral("wizard.auditState"));
    modeRow->addWidget(m_metadataMode);
    modeRow->addStretch(1);
    modeRow->addWidget(m_auditSymbol);
    modeRow->addSpacing(4);
    modeRow->addWidget(m_auditState);
    page->addLayout(modeRow);
    m_metadataDetail = makeCaption(QString(), this, true);
    page->addWidget(m_metadataDetail);
    page->addWidget(makeWizardDivider(this));

    page->addWidget(makeCaption(localized(NUVRA_TEXT("Taşıyıcı Görsel (isteğe bağlı)")), this));
    auto* carrierRow = new QHBoxLayout;
    m_chooseCarrier = new PaddedButton(localized(NUVRA_TEXT("Görsel Seç (JPEG / PNG)")), this);
    m_chooseCarrier->setObjectName(QStringLiteral("wizard.chooseCarrier"));
    // The helper makes the symbol and the name label together; both are kept as members because
    // refresh() shows and hides them along with the remove button.
    const ChosenFileLine carrier = makeChosenFileLine(QStringLiteral("photo"), 14, TextStyle::callout,
                                                      ColorRole::secondaryText, QStringLiteral("wizard.carrier"), this);
    m_carrierSymbol = carrier.symbol;
    m_carrierLabel = carrier.name;
    m_removeCarrier = new QToolButton(this);
    m_removeCarrier->setAutoRaise(true);
    m_removeCarrier->setIcon(SymbolMap::icon(QStringLiteral("xmark.circle.fill"), kitColor(ColorRole::secondaryText)));
    m_removeCarrier->setObjectName(QStringLiteral("wizard.removeCarrier"));
    m_removeCarrier->setAccessibleName(localized(NUVRA_TEXT("Taşıyıcı görseli kaldır")));
    carrierRow->addWidget(m_chooseCarrier);
    carrierRow->addWidget(m_carrierSymbol);
    carrierRow->addWidget(m_carrierLabel);
    carrierRow->addStretch(1);
    carrierRow->addWidget(m_removeCarrier);
    page->addLayout(carrierRow);
    page->addWidget(
        makeCaption(localized(NUVRA_TEXT("Arşiv seçilen görselin içine gizlenir (steganografi).")), this, true));
    // Takes up the spare height, so the sections stay together at the top when the sheet is taller
    // than they are.
    page->addStretch(1);

    // The index is the segment's position: the segment at index 1 selects the second case of
    // allCases(). The handler only writes to the session; the page's own texts follow through
    // refresh() when the session reports the change.
    connect(m_preset, &WizardSegmentedControl::activated, this,
            [this](int index) { m_session.selectPreset(allCases<VaultPackagingPreset>()[size_t(index)]); });
    connect(m_compression, &WizardSegmentedControl::activated, this,
            [this](int index) { m_session.setCompressionFromControl(allCases<CompressionLevel>()[size_t(index)]); });
    // The returned task is dropped, yet the coroutine starts at once and runs on without it. That
    // is why it gets guarded pointers instead of `this` and a reference.
    connect(m_chooseCarrier, &QPushButton::clicked, this,
            [this] { chooseCarrierImage(QPointer<QWidget>(this), QPointer<WizardSession>(&m_session)); });
    connect(m_removeCarrier, &QToolButton::clicked, this, [this] { m_session.setCarrierImage(std::nullopt); });
    // With the page as the receiver, Qt ends this connection when the page is destroyed, so a
    // session that lives longer does not call into it.
    connect(&m_session, &WizardSession::changed, this, &WizardPackagingPage::refresh);
    refresh();
}

QWidget* WizardPackagingPage::firstField() const { return m_preset; }

// Brings the page in line with the session. It rewrites everything on each change, whatever caused
// it, so no handler has to know which labels depend on its value.
void WizardPackagingPage::refresh() {
    // Taken once, so all the texts below describe the same state.
    const WizardContext context = m_session.context();
    // Here the enum's number serves as the index, while the click handler goes through allCases().
    // The two agree only while the enum's values count up from 0 in the order of allCases(); the
    // same holds for the compression level below.
    m_preset->setCurrentIndex(int(m_session.selectedPreset()));
    showPlainText(m_presetDetail, localized(presetDetailKey(m_session.selectedPreset())));
    m_compression->setCurrentIndex(int(context.compressionLevel));
    showPlainText(m_compressionDetail, localized(compressionDetailKey(context.compressionLevel)));
    // The stored mode is a plain string. Mapping it first means an unknown one is shown as the
    // standard mode rather than as its raw text.
    const MetadataProtectionMode mode = effectiveMetadataProtectionMode(context.metadataProtectionMode);
    showPlainText(m_metadataMode, localizedRaw(rawValue(mode)));
    // Not just the stored switch: with the switch on but the mode disabled this is false, and the
    // page says that the audit is off.
    const bool audits = shouldShowMetadataAudit(context);
    m_auditSymbol->setSymbol(audits ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.slash"));
    showPlainText(m_auditState,
                  audits ? localized(NUVRA_TEXT("Denetim açık")) : localized(NUVRA_TEXT("Denetim kapalı")));
    showPlainText(m_metadataDetail, localized(metadataModeDetailKey(mode)));
    const bool hasCarrier = context.carrierImageURL.has_value();
    // The choose button and the three carrier widgets take turns in one row. To change the picture
    // the current one is removed first, which brings the button back.
    m_chooseCarrier->setVisible(!hasCarrier);
    m_carrierSymbol->setVisible(hasCarrier);
    m_carrierLabel->setVisible(hasCarrier);
    m_removeCarrier->setVisible(hasCarrier);
    // Only the last part of the path is shown: "/tmp/cat.png" reads "cat.png". Without a carrier
    // the label is emptied, so the old name does not linger in the hidden widget.
    m_carrierLabel->setText(hasCarrier ? QFileInfo(*context.carrierImageURL).fileName() : QString());
}

// Sets up the fixed frame of the page: the two cards and the two notices. What stands inside them
// is made by refresh(), called at the end for the first filling.
WizardReviewPage::WizardReviewPage(WizardSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    auto* page = new QVBoxLayout(this);
    page->setSpacing(20);
    page->addWidget(makeWizardPageTitle(ArchiveWizardStep::review, this));
    auto* rows = new CardFrame(this);
    rows->setObjectName(QStringLiteral("wizard.reviewRows"));
    rows->setCornerRadius(12);
    // No padding in the card, because the rows bring their own margins of 14 and 10; this way the
    // hairlines between them run to the card's edges.
    rows->setPadding(0);
    m_rows = rows->body();
    m_rows->setSpacing(0);
    page->addWidget(rows);
    // In the order of WizardBoxLook: green tint, corner radius 10, padding 12, spacing 8.
    CardFrame* overview = makeWizardBox(QStringLiteral("wizard.securityOverview"), {ColorRole::green, 10, 12, 8}, this);
    overview->body()->addWidget(new SymbolHeading(QStringLiteral("shield.lefthalf.filled"),
                                                  localized(NUVRA_TEXT("Güvenlik Özeti")), TextStyle::caption,
                                                  ColorRole::secondaryText, {.bold = true}, overview));
    // A layout of its own below the heading, so refresh() can clear the lines and leave the
    // heading standing.
    m_overviewLines = new QVBoxLayout;
    m_overviewLines->setSpacing(8);
    overview->body()->addLayout(m_overviewLines);
    page->addWidget(overview);
    m_unwrittenHidden = new WizardNoticeBox(this);
    m_unwrittenHidden->setObjectName(QStringLiteral("wizard.unwrittenHiddenItems"));
    page->addWidget(m_unwrittenHidden);
    m_notice = new WizardNoticeBox(this);
    m_notice->setObjectName(QStringLiteral("wizard.reviewProblem"));
    page->addWidget(m_notice);
    page->addStretch(1);
    connect(&m_session, &WizardSession::changed, this, &WizardReviewPage::refresh);
    refresh();
}

// Makes the rows and lines anew instead of updating them, since their number can differ from one
// change to the next. Pointers to a row must not be kept across a change.
void WizardReviewPage::refresh() {
    // Without this the new rows would be added below those of the previous refresh.
    clearLayout(m_rows);
    const WizardContext context = m_session.context();
    const std::vector<ReviewRow> rows = reviewSummaryRows(m_session.draft(), context, m_session.selectedPreset());
    QWidget* card = m_rows->parentWidget();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Hairlines between the rows, as the card's own border closes the first and the last.
        if (i > 0) m_rows->addWidget(makeDivider(DividerLook::hairline, card));
        m_rows->addWidget(reviewRowWidget(rows[i], card));
    }
    clearLayout(m_overviewLines);
    // For a nested layout Qt finds this widget through the layout it was added to, so the
    // addLayout() in the constructor has to come before the first refresh().
    QWidget* overview = m_overviewLines->parentWidget();
    for (const QString& line : securityOverviewItems(context, m_session.selectedPreset()))
        m_overviewLines->addWidget(new SymbolHeading(QStringLiteral("checkmark.circle.fill"), line, TextStyle::caption,
                                                     ColorRole::secondaryText, {}, overview));
    // The box outlives each refresh, so the other branch has to hide it, or a notice would stay
    // after its reason is gone.
    if (const std::optional<QString> unwritten = unwrittenHiddenItemsText(m_session.draft(), context))
        m_unwrittenHidden->showNotice(*unwritten, false);
    else
        m_unwrittenHidden->hide();
    // A null key means the wizard can finish. The time is read anew here, so the expiry is judged
    // at the moment of this refresh.
    if (const char* problem = reviewProblemKey(m_session.draft(), context, Date::now()))
        m_notice->showNotice(localized(problem), true);
    else
        m_notice->hide();
}

}  // namespace nuvra
