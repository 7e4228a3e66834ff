// The vault page: how new vaults are made and verified and how their content is first shown.

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/ToggleSwitch.h"
#include "Views/Settings/ArchivePageState.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/SettingsPages.h"
#include "Views/Settings/SettingsRows.h"

namespace nuvra {

namespace {

// Builds three cards of rows that are each tied to one stored setting. Controls write to the store
// and do not update one another; refresh() goes the other way and sets every control from the
// store. The two lists of setting and control pairs let refresh() do this without naming each row.
class ArchiveSettingsPage : public SettingsPage {
public:
    explicit ArchiveSettingsPage(SettingsPageContext context) : SettingsPage(std::move(context)) {
        using namespace SettingsRows;
        // The cast is unchecked: it relies on the base class having installed a QVBoxLayout before
        // this body runs.
        auto* page = static_cast<QVBoxLayout*>(layout());

        CardFrame* creation = card(localized("Kasa oluşturma"), QStringLiteral("archivebox.fill"), this);
        addPicker(creation, BoundSetting::defaultCompression, ArchivePage::compressionOptions(), "Varsayılan sıkıştırma",
                  "Yeni kasalarda kullanılacak varsayılan sıkıştırma düzeyi.", "settings.archive.defaultCompression");
        addDivider(creation->body());
        addPicker(creation, BoundSetting::defaultBrowserDisplayMode, ArchivePage::browserDisplayModeOptions(),
                  "Varsayılan dosya görünümü", "Kasa içeriği ilk açıldığında kullanılacak görünüm.",
                  "settings.archive.defaultBrowserDisplayMode");
        page->addWidget(creation);

        CardFrame* metadata = card(localized("Üst veri koruması"), QStringLiteral("wand.and.stars"), this);
        // The null detail leaves the row's text empty for now; refresh() fills the returned label
        // with the text for the stored mode.
        m_protectionDetail = addPicker(metadata, BoundSetting::metadataProtectionMode,
                                       ArchivePage::protectionModeOptions(), "Koruma modu", nullptr,
                                       "settings.archive.metadataProtectionMode");
        addDivider(metadata->body());
        addSwitch(metadata, BoundSetting::showMetadataAuditBeforePackaging, "Arşivleme öncesi üst veri raporu göster",
                  "Temizlenecek EXIF, GPS, PDF ve belge bilgilerini işlemden önce gösterir.",
                  "settings.archive.showMetadataAuditBeforePackaging");
        page->addWidget(metadata);

        CardFrame* verification = card(localized("Doğrulama ve önizleme"), QStringLiteral("checkmark.shield.fill"), this);
        addSwitch(verification, BoundSetting::autoVerifyAfterPackaging, "Kasa oluşturduktan sonra otomatik doğrula",
                  "Kasa oluşturulduktan sonra dosyaların sağlamlığı kontrol edilir.",
                  "settings.archive.autoVerifyAfterPackaging");
        addDivider(verification->body());
        m_verificationDetail = addPicker(verification, BoundSetting::packagingVerificationMode,
                                         ArchivePage::verificationModeOptions(), "Doğrulama şekli", nullptr,
                                         "settings.archive.packagingVerificationMode");
        // Takes the picker that addPicker has just appended, so this line must directly follow
        // that call. Another addPicker in between would make refresh() enable and disable the
        // wrong control.
        m_verificationPicker = m_pickers.back().second;
        addDivider(verification->body());
        addSwitch(verification, BoundSetting::readOnlyPreviewMode, "Salt okunur önizleme modu",
                  "Kasa içeriği görüntülenebilir; doğrudan açma, sürükleme ve dışa aktarma kapatılır.",
                  "settings.archive.readOnlyPreviewMode");
        page->addWidget(verification);

        followStore();
        // Must come after all rows are built, since refresh() uses both detail labels and the
        // verification picker without a null check.
        refresh();
    }

    // Reads everything again from the store instead of tracking what changed, so it can be called
    // at any time after construction and any number of times.
    void refresh() override {
        const SettingsStore& store = m_context.store;
        for (const auto& [setting, toggle] : m_switches) {
            // Without the blocker setChecked would emit toggled, and the slot from addSwitch would
            // write the value straight back to the store while it is being shown.
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(boolSetting(store, setting));
        }
        for (const auto& [setting, picker] : m_pickers) {
            // Silences the index signals of a change that comes from the store and not from the
            // user.
            const QSignalBlocker blocker(picker);
            // A stored word that is no option selects nothing.
            picker->setCurrentIndex(picker->findData(textSetting(store, setting)));
        }
        showPlainText(m_protectionDetail,
                      ArchivePage::protectionModeDetail(textSetting(store, BoundSetting::metadataProtectionMode)));
        showPlainText(m_verificationDetail,
                      ArchivePage::verificationModeDetail(textSetting(store, BoundSetting::packagingVerificationMode)));
        // The picker only applies while automatic verification is on. Disabling it keeps the
        // stored mode, which is there again when the switch goes back on.
        m_verificationPicker->setEnabled(
            ArchivePage::verificationPickerEnabled(boolSetting(store, BoundSetting::autoVerifyAfterPackaging)));
    }

private:
    // Adds a picker row and records it for refresh(). The title, detail and name are plain C
    // strings: the first two are keys for localized(), the last becomes the object name. Returns
    // the row's detail label, so that a caller whose text depends on the choice can keep it.
    QLabel* addPicker(CardFrame* card, BoundSetting setting, const QStringList& options, const char* title,
                      const char* detail, const char* name) {
        auto* picker = new QComboBox;
        picker->setObjectName(QString::fromLatin1(name));
        picker->setFixedWidth(170);
        // One word serves as the label's key and as the item's data. The label is translated, the
        // data is not, so the stored value stays the same in every language.
        for (const QString& option : options) picker->addItem(localized(option.toUtf8().constData()), option);
        // activated fires for a choice made by the user and not for setCurrentIndex, so refresh()
        // does not lead to a write here.
        connect(picker, &QComboBox::activated, this, [this, picker, setting](int index) {
            writeSetting(m_context.store, setting, picker->itemData(index).toString());
        });
        QLabel* detailLabel = nullptr;
        card->body()->addWidget(SettingsRows::controlRow(localized(title), detail ? localized(detail) : QString(),
                                                         picker, &detailLabel));
        m_pickers.emplace_back(setting, picker);
        return detailLabel;
    }

    // Adds a switch row whose toggle writes its setting at once, and records it for refresh(). The
    // row helper creates the toggle and hands it back through the pointer.
    void addSwitch(CardFrame* card, BoundSetting setting, const char* title, const char* detail, const char* name) {
        ToggleSwitch* toggle = nullptr;
        card->body()->addWidget(
            SettingsRows::switchRow(localized(title), localized(detail), QString::fromLatin1(name), &toggle));
        connect(toggle, &ToggleSwitch::toggled, this,
                [this, setting](bool on) { writeSetting(m_context.store, setting, on); });
        m_switches.emplace_back(setting, toggle);
    }

    // These pointers do not own the controls; they serve to look them up in refresh().
    std::vector<std::pair<BoundSetting, ToggleSwitch*>> m_switches;
    std::vector<std::pair<BoundSetting, QComboBox*>> m_pickers;
    QLabel* m_protectionDetail = nullptr;
    QLabel* m_verificationDetail = nullptr;
    QComboBox* m_verificationPicker = nullptr;
};

}  // namespace

// Hands the page out as its base type, which keeps the class itself private to this source file.
SettingsPage* makeArchiveSettingsPage(SettingsPageContext context) { return new ArchiveSettingsPage(std::move(context)); }

}  // namespace nuvra
