/*
 * Holds the content of the onboarding pages and the rules for moving among them. No position is
 * kept here: the caller passes its page and the page count, and gets back the next page and
 * whether the onboarding ends.
 */
#include "Views/Onboarding/OnboardingPages.h"

#include <algorithm>

#include "Core/Localization.h"

namespace nuvra {

const QList<OnboardingPage>& onboardingPages() {
    // Built at the first call and kept, so the returned reference stays valid. The position in the
    // list is the page number.
    static const QList<OnboardingPage> pages{
        {NUVRA_TEXT("Nuvra'e Hoş Geldiniz"),
         NUVRA_TEXT("Dosyalarınızı güçlü şifrelemeyle koruyun, önizleyin ve güvenle yönetin."),
         QStringLiteral("lock.shield.fill"),
         SystemColor::accent,
         {NUVRA_TEXT("Dosyaları hazırlık havuzuna sürükle-bırak ile ekleyin"),
          NUVRA_TEXT("Kasa oluştururken ipucu, gizli bölüm ve süre sonu seçeneklerini yapılandırın"),
          NUVRA_TEXT("Uygulama arka plana geçtiğinde açık kasa otomatik olarak kilitlenir")}},
        {NUVRA_TEXT("Güvenlik Akışı"),
         NUVRA_TEXT("Sahip onayı ve otomatik kilit seçenekleriyle açık kasanızı koruma altında tutun."),
         QStringLiteral("touchid"),
         SystemColor::blue,
         {NUVRA_TEXT("Uygulama arka plana geçince kilitlemeyi ayarlardan açın"),
          NUVRA_TEXT("Kilidi bu bilgisayardaki hesap parolanızla açın"),
          NUVRA_TEXT("Uyku modunda önizleme oturumu kapanır, geçici dosyalar silinir")}},
        {NUVRA_TEXT("Gizli Bölüm"),
         NUVRA_TEXT("İki farklı parolayla iki ayrı içerik katmanı saklayın."),
         QStringLiteral("eye.slash.fill"),
         SystemColor::purple,
         {NUVRA_TEXT("Ana parolayla standart içerik, gizli parolayla gizli bölüm açılır"),
          NUVRA_TEXT("Gizli bölüm, kasa biçiminde açık bir işaret taşımayacak şekilde tasarlanmıştır"),
          NUVRA_TEXT("Notlarınızı şifreli ve güvende saklayın")}},
        {NUVRA_TEXT("İlk Öneriler"),
         NUVRA_TEXT("Hızlı başlamak için bu adımları takip edin."),
         QStringLiteral("sparkles"),
         SystemColor::orange,
         {NUVRA_TEXT("Kasa oluştururken parola gücünü kontrol edin"),
          NUVRA_TEXT("Büyük işlemlerde ilerleme çubuğunu ve iptal düğmesini kullanın"),
          NUVRA_TEXT("Son açılan kasalara kenar çubuğundan hızlıca erişin")}},
    };
    return pages;
}

OnboardingStep onboardingStep(int page, OnboardingCommand command, int pageCount) {
    // A count of 0 gives 0 instead of -1, since std::clamp needs its upper bound not to be below
    // the lower one.
    const int last = std::max(pageCount - 1, 0);
    page = std::clamp(page, 0, last);
    switch (command) {
        case OnboardingCommand::skip:
            return {page, true};
        case OnboardingCommand::back:
            return {std::max(page - 1, 0), false};
        case OnboardingCommand::primary:
            // With four pages, primary on page 2 leads to page 3, and on page 3 it finishes.
            if (page >= last) return {page, true};
            return {page + 1, false};
    }
    // Reached only by a value outside the enumerators, possible because the view casts an int to
    // the command; the page then stays.
    return {page, false};
}

bool onboardingShowsBack(int page) { return page > 0; }

const char* onboardingPrimaryTitle(int page, int pageCount) {
    // The same bound as in the primary step, so the title changes exactly on the page where that
    // button finishes.
    return page >= pageCount - 1 ? NUVRA_TEXT("Başlayalım") : NUVRA_TEXT("Devam");
}

}  // namespace nuvra
