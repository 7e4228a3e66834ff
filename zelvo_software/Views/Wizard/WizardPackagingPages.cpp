// Pages three and four of the wizard: packaging settings, and the final review.

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Core/EnumTraits.h"
#include "Core/Localization.h"
#include "Views/Wizard/ReviewRows.h"
#include "Views/Wizard/WizardPages.h"
#include "Views/Wizard/WizardPanels.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/Wizard/WizardWidgets.h"
#include "Views/Kit/LayoutClearing.h"

namespace nuvra {

namespace {
QLabel* sectionTitle(const char* key, QWidget* parent) {
    auto* label = new QLabel(localized(key), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QString localizedRaw(const QString& raw) { return localized(raw.toUtf8().constData()); }

const char* compressionDetailKey(CompressionLevel level) {
    switch (level) {
        case CompressionLevel::fast: return NUVRA_TEXT("Hızlı işlem, daha büyük dosya boyutu.");
        case CompressionLevel::normal: return NUVRA_TEXT("Hız ve boyut dengesi.");
        case CompressionLevel::max: return NUVRA_TEXT("En küçük dosya boyutu, daha uzun işlem süresi.");
    }
    return "";
}

const char* metadataModeDetailKey(MetadataProtectionMode mode) {
    switch (mode) {
        case MetadataProtectionMode::disabled: return NUVRA_TEXT("Üst veri temizliği kapalı.");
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
}  // namespace

WizardPackagingPage::WizardPackagingPage(WizardSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    auto* page = new QVBoxLayout(this);
    page->setSpacing(18);
    page->addWidget(sectionTitle(NUVRA_TEXT("3. Paketleme Ayarları"), this));
    page->addWidget(makeCaption(localized(NUVRA_TEXT("Hazır Ayar")), this));
    QStringList presets;
    for (VaultPackagingPreset preset : allCases<VaultPackagingPreset>()) presets << localizedRaw(rawValue(preset));
    m_preset = new WizardSegmentedControl(presets, this);
    m_preset->setObjectName(QStringLiteral("wizard.preset"));
    page->addWidget(m_preset);
    m_presetDetail = makeCaption(QString(), this, true);
    page->addWidget(m_presetDetail);

    page->addWidget(makeCaption(localized(NUVRA_TEXT("Sıkıştırma Seviyesi")), this));
    QStringList levels;
    for (CompressionLevel level : allCases<CompressionLevel>()) levels << localizedRaw(rawValue(level));
    m_compression = new WizardSegmentedControl(levels, this);
    m_compression->setObjectName(QStringLiteral("wizard.compression"));
    page->addWidget(m_compression);
    m_compressionDetail = makeCaption(QString(), this, true);
    page->addWidget(m_compressionDetail);

    page->addWidget(makeCaption(localized(NUVRA_TEXT("Üst Veri Koruması")), this));
    auto* modeRow = new QHBoxLayout;
    m_metadataMode = new QLabel(this);
    m_auditState = makeCaption(QString(), this);
    modeRow->addWidget(m_metadataMode);
    modeRow->addStretch(1);
    modeRow->addWidget(m_auditState);
    page->addLayout(modeRow);
    m_metadataDetail = makeCaption(QString(), this, true);
    page->addWidget(m_metadataDetail);

    page->addWidget(makeCaption(localized(NUVRA_TEXT("Taşıyıcı Görsel (isteğe bağlı)")), this));
    auto* carrierRow = new QHBoxLayout;
    m_chooseCarrier = new QPushButton(localized(NUVRA_TEXT("Görsel Seç (JPEG / PNG)")), this);
    m_chooseCarrier->setObjectName(QStringLiteral("wizard.chooseCarrier"));
    m_carrierLabel = new QLabel(this);
    m_removeCarrier = new QToolButton(this);
    m_removeCarrier->setText(QStringLiteral("✕"));
    m_removeCarrier->setObjectName(QStringLiteral("wizard.removeCarrier"));
    m_removeCarrier->setAccessibleName(localized(NUVRA_TEXT("Taşıyıcı görseli kaldır")));
    carrierRow->addWidget(m_chooseCarrier);
    carrierRow->addWidget(m_carrierLabel);
    carrierRow->addStretch(1);
    carrierRow->addWidget(m_removeCarrier);
    page->addLayout(carrierRow);
    page->addWidget(makeCaption(localized(NUVRA_TEXT("Arşiv seçilen görselin içine gizlenir (steganografi).")), this, true));
    page->addStretch(1);

    connect(m_preset, &WizardSegmentedControl::activated, this,
            [this](int index) { m_session.selectPreset(allCases<VaultPackagingPreset>()[size_t(index)]); });
    connect(m_compression, &WizardSegmentedControl::activated, this,
            [this](int index) { m_session.setCompressionFromControl(allCases<CompressionLevel>()[size_t(index)]); });
    connect(m_chooseCarrier, &QPushButton::clicked, this, [this] {
        const QStringList chosen = m_session.panels().openItems(
            window(), localized(NUVRA_TEXT("Taşıyıcı görseli seçin (JPEG veya PNG)")), false, false,
            QStringLiteral("JPEG / PNG (*.jpg *.jpeg *.png)"));
        if (!chosen.isEmpty()) m_session.setCarrierImage(chosen.first());
    });
    connect(m_removeCarrier, &QToolButton::clicked, this, [this] { m_session.setCarrierImage(std::nullopt); });
    connect(&m_session, &WizardSession::changed, this, &WizardPackagingPage::refresh);
    refresh();
}

QWidget* WizardPackagingPage::firstField() const { return m_preset; }

void WizardPackagingPage::refresh() {
    const WizardContext context = m_session.context();
    m_preset->setCurrentIndex(int(m_session.selectedPreset()));
    m_presetDetail->setText(localized(presetDetailKey(m_session.selectedPreset())));
    m_compression->setCurrentIndex(int(context.compressionLevel));
    m_compressionDetail->setText(localized(compressionDetailKey(context.compressionLevel)));
    const MetadataProtectionMode mode = effectiveMetadataProtectionMode(context.metadataProtectionMode);
    m_metadataMode->setText(localizedRaw(rawValue(mode)));
    m_auditState->setText(shouldShowMetadataAudit(context) ? QStringLiteral("✓ ") + localized(NUVRA_TEXT("Denetim açık"))
                                                           : QStringLiteral("⊘ ") + localized(NUVRA_TEXT("Denetim kapalı")));
    m_metadataDetail->setText(localized(metadataModeDetailKey(mode)));
    const bool hasCarrier = context.carrierImageURL.has_value();
    m_chooseCarrier->setVisible(!hasCarrier);
    m_carrierLabel->setVisible(hasCarrier);
    m_removeCarrier->setVisible(hasCarrier);
    m_carrierLabel->setText(hasCarrier ? QFileInfo(*context.carrierImageURL).fileName() : QString());
}

WizardReviewPage::WizardReviewPage(WizardSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    auto* page = new QVBoxLayout(this);
    page->setSpacing(20);
    page->addWidget(sectionTitle(NUVRA_TEXT("4. Son Kontrol"), this));
    auto* rows = new QWidget(this);
    rows->setObjectName(QStringLiteral("wizard.reviewRows"));
    rows->setAutoFillBackground(true);
    rows->setBackgroundRole(QPalette::Base);
    m_rows = new QGridLayout(rows);
    m_rows->setHorizontalSpacing(12);
    page->addWidget(rows);
    m_overview = new QLabel(this);
    m_overview->setObjectName(QStringLiteral("wizard.securityOverview"));
    m_overview->setWordWrap(true);
    page->addWidget(m_overview);
    m_notice = new WizardNoticeBox(this);
    page->addWidget(m_notice);
    page->addStretch(1);
    connect(&m_session, &WizardSession::changed, this, &WizardReviewPage::refresh);
    refresh();
}

void WizardReviewPage::refresh() {
    clearLayout(m_rows);
    const WizardContext context = m_session.context();
    const std::vector<ReviewRow> rows = reviewSummaryRows(m_session.draft(), context, m_session.selectedPreset());
    QWidget* host = m_rows->parentWidget();
    for (int i = 0; i < int(rows.size()); ++i) {
        m_rows->addWidget(new QLabel(rows[size_t(i)].title, host), i, 0);
        auto* value = makeCaption(rows[size_t(i)].value, host);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_rows->addWidget(value, i, 1);
    }
    QStringList lines{QStringLiteral("<b>") + localized(NUVRA_TEXT("Güvenlik Özeti")).toHtmlEscaped() +
                      QStringLiteral("</b>")};
    for (const QString& line : securityOverviewItems(context, m_session.selectedPreset()))
        lines << QStringLiteral("✓ ") + line.toHtmlEscaped();
    m_overview->setText(lines.join(QStringLiteral("<br>")));
    if (const char* problem = reviewProblemKey(m_session.draft(), context, Date::now()))
        m_notice->showNotice(localized(problem), true);
    else
        m_notice->hide();
}

}  // namespace nuvra
