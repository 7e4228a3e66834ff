// The privacy page: the opt-in to anonymous usage data, what is never sent, the privacy policy and the
// telemetry controller's latest status.

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/ToggleSwitch.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/PrivacyPageState.h"
#include "Views/Settings/SettingsLinks.h"
#include "Views/Settings/SettingsPages.h"
#include "Views/Settings/SettingsRows.h"
#include "Views/Settings/SettingsUpdateSource.h"

namespace nuvra {

namespace {

// The constructor builds the card once, and later changes only redraw it. A click on the switch
// writes the store, the store's change signal runs refresh(), and refresh() sets the switch and
// the status box from the current state.
class PrivacySettingsPage : public SettingsPage {
public:
    explicit PrivacySettingsPage(SettingsPageContext context) : SettingsPage(std::move(context)) {
        using namespace SettingsRows;
        // The base constructor has already installed a QVBoxLayout, which is what makes this
        // static_cast valid. A different layout type there would break every page that casts like
        // this.
        auto* page = static_cast<QVBoxLayout*>(layout());
        CardFrame* usage = card(localized("Kullanım verileri"), QStringLiteral("hand.raised.fill"), this);
        // switchRow fills m_share, so this call has to come before the connection below and before
        // the first refresh().
        QWidget* row = switchRow(localized("Kullanım verilerini paylaş"),
                                 localized("Paylaşım açıkken uygulamanın sürümü ve derleme numarası, işletim sistemi "
                                           "sürümü, dil tercihi, olay türü ve bir kez rastgele üretilip saklanan "
                                           "kurulum kimliği gönderilir."),
                                 QStringLiteral("settings.privacy.shareUsageStatistics"), &m_share);
        row->setObjectName(QStringLiteral("settings.privacy.telemetryDisclosure"));
        connect(m_share, &ToggleSwitch::toggled, this,
                [this](bool on) { writeSetting(m_context.store, BoundSetting::shareUsageStatistics, on); });
        usage->body()->addWidget(row);
        auto* neverSent = new NoticeBox(
            localized("Kasa adları, dosya adları, dosya yolları, parolalar ve dosya içerikleri asla gönderilmez."));
        neverSent->setObjectName(QStringLiteral("settings.privacy.neverSentNotice"));
        neverSent->setLook(QStringLiteral("lock.shield.fill"), ColorRole::secondaryText);
        usage->body()->addWidget(neverSent);
        auto* link = new PaddedButton(localized("Gizlilik politikasını aç"));
        link->setObjectName(QStringLiteral("settings.privacy.privacyPolicyLink"));
        link->setFlat(true);
        link->setIcon(SymbolMap::icon(QStringLiteral("safari"), kitColor(ColorRole::accent)));
        connect(link, &QPushButton::clicked, this, [this] {
            openWebsitePage(QString::fromLatin1(SettingsLinks::kPrivacyPolicyPage));
        });
        auto* linkRow = new QHBoxLayout;
        linkRow->addWidget(link);
        linkRow->addStretch(1);
        usage->body()->addLayout(linkRow);
        m_status = new NoticeBox;
        m_status->setObjectName(QStringLiteral("settings.privacy.status"));
        usage->body()->addWidget(m_status);
        page->addWidget(usage);

        followStore();
        // The telemetry source is optional. Without one the page follows the store alone, and
        // refresh() makes the same null check.
        if (m_context.telemetry)
            connect(m_context.telemetry, &SettingsTelemetrySource::changed, this, [this] { refresh(); });
        // Comes last because refresh() dereferences m_share and m_status. Called from this
        // constructor, it runs this class's own version.
        refresh();
    }

    void refresh() override {
        const bool sharing = boolSetting(m_context.store, BoundSetting::shareUsageStatistics);
        {
            // setChecked() emits toggled when the state changes. Unblocked, a redraw would write
            // the value it has just read back into the store.
            const QSignalBlocker blocker(m_share);
            m_share->setChecked(sharing);
        }
        // These defaults stand when there is no telemetry source: no text and no failure, so the
        // notice then depends on the sharing setting alone.
        std::optional<QString> text;
        bool failed = false;
        if (m_context.telemetry) {
            text = m_context.telemetry->lastStatusText();
            failed = m_context.telemetry->lastSendFailed();
        }
        SettingsRows::showNotice(m_status, PrivacyPage::statusNotice(sharing, text, failed));
    }

private:
    ToggleSwitch* m_share = nullptr;
    NoticeBox* m_status = nullptr;
};

}  // namespace

// The page is returned without a parent, so the caller owns it until it is placed in a parent
// widget.
SettingsPage* makePrivacySettingsPage(SettingsPageContext context) { return new PrivacySettingsPage(std::move(context)); }

}  // namespace nuvra
