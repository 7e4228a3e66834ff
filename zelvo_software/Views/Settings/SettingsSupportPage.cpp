// The support page: the onboarding again, clearing the performance figures, and the support and licence
// pages of the maker's web site.

#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/SettingsLinks.h"
#include "Views/Settings/SettingsPages.h"
#include "Views/Settings/SettingsRows.h"

namespace nuvra {

namespace {

// Makes a button with a localised caption and an object name. It has no parent yet; the row that
// controlRow places it in takes it over.
QPushButton* button(const char* text, const char* name) {
    auto* control = new PaddedButton(plainControlText(localized(text)));
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Nothing shown here comes from the settings store, so this page doesn't call followStore(). Its
// one changing part is the clear button, which follows the operation controller's performance
// figures.
class SupportSettingsPage : public SettingsPage {
public:
    explicit SupportSettingsPage(SettingsPageContext context) : SettingsPage(std::move(context)) {
        using namespace SettingsRows;
        auto* page = static_cast<QVBoxLayout*>(layout());

        CardFrame* guide = card(localized("Başlangıç rehberi"), QStringLiteral("sparkles.rectangle.stack"), this);
        QPushButton* enable = button("Etkinleştir", "settings.support.showOnboardingAgain");
        enable->setDefault(true);
        // Only marks the onboarding as not completed. Pressing the button again writes the same
        // value, and nothing on this page changes to show it.
        connect(enable, &QPushButton::clicked, this,
                [this] { writeSetting(m_context.store, BoundSetting::hasCompletedOnboarding, false); });
        guide->body()->addWidget(controlRow(localized("Tanıtım ekranını tekrar göster"),
                                            localized("Bir sonraki açılışta Nuvra başlangıç rehberi gösterilir."),
                                            enable));
        page->addWidget(guide);

        CardFrame* maintenance = card(localized("Bakım"), QStringLiteral("wrench.and.screwdriver.fill"), this);
        // Kept as a member because refresh() enables and disables it; the other buttons stay as
        // they are built and need no pointer.
        m_clear = button("Temizle", "settings.support.clearPerformanceMetrics");
        // The handler leaves the button alone. Once the controller reports that the figures have
        // changed, the connection at the end of the constructor runs refresh(), which disables the
        // button if none are left.
        connect(m_clear, &QPushButton::clicked, this,
                [this] { m_context.engine.operations.clearPerformanceMetrics(); });
        maintenance->body()->addWidget(controlRow(localized("Performans geçmişi"),
                                                  localized("Sağlık ve işlem süresi kayıtlarını temizler."), m_clear));
        page->addWidget(maintenance);

        CardFrame* legal = card(localized("Yasal ve destek"), QStringLiteral("questionmark.circle.fill"), this);
        QPushButton* support = button("Destek merkezini aç", "settings.support.supportCentreLink");
        // openWebsitePage works out the language at each click, so a newly chosen language applies
        // to the next click without rebuilding the page. The licence link below works the same
        // way.
        connect(support, &QPushButton::clicked, this,
                [this] { openWebsitePage(QString::fromLatin1(SettingsLinks::kSupportPage)); });
        legal->body()->addWidget(controlRow(localized("Destek merkezi"),
                                            localized("Destek talebinizi takip edin ve ürün belgelerine ulaşın."),
                                            support));
        addDivider(legal->body());
        QPushButton* terms = button("Yazılım lisansını aç", "settings.support.termsOfUseLink");
        connect(terms, &QPushButton::clicked, this,
                [this] { openWebsitePage(QString::fromLatin1(SettingsLinks::kTermsOfUsePage)); });
        legal->body()->addWidget(controlRow(
            localized("Yazılım lisansı"),
            localized("Lisans kapsamını, kullanım koşullarını ve sorumluluk sınırlarını görüntüleyin."), terms));
        page->addWidget(legal);

        connect(&m_context.engine.operations, &OperationController::recentPerformanceMetricsChanged, this,
                [this] { refresh(); });
        // The signal reports only later changes, so the button's first state has to be set here,
        // after m_clear has been created.
        refresh();
    }

    void refresh() override {
        // An empty list gives isEmpty() true, which is negated to false and disables the button; a
        // list with a single entry enables it.
        m_clear->setEnabled(clearPerformanceEnabled(!m_context.engine.operations.recentPerformanceMetrics().isEmpty()));
    }

private:
    QPushButton* m_clear = nullptr;
};

}  // namespace

// The new page has no parent, so whoever calls this must place it in a widget or delete it.
SettingsPage* makeSupportSettingsPage(SettingsPageContext context) { return new SupportSettingsPage(std::move(context)); }

}  // namespace nuvra
