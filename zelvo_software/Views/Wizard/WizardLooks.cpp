/*
 * Builds the parts the wizard's pages share: the numbered title, the hairline and the tinted box.
 * The functions keep no state; they set up a widget from the kit under the given parent, name it
 * for lookup and hand back a pointer for the page to place in its layout.
 */
#include "Views/Wizard/WizardLooks.h"

#include <QFrame>
#include <QVBoxLayout>

#include "Views/Kit/CardFrame.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/SymbolHeading.h"

namespace nuvra {

namespace {
struct PageTitleLook {
    const char* symbol;
    const char* key;
};

PageTitleLook pageTitleLookOf(ArchiveWizardStep step) {
    switch (step) {
        case ArchiveWizardStep::security: return {"lock.fill", NUVRA_TEXT("1. Ana Güvenlik")};
        case ArchiveWizardStep::advanced: return {"eye.slash.fill", NUVRA_TEXT("2. Gelişmiş Güvenlik")};
        case ArchiveWizardStep::appearance: return {"archivebox.fill", NUVRA_TEXT("3. Paketleme Ayarları")};
        case ArchiveWizardStep::review: return {"checkmark.seal.fill", NUVRA_TEXT("4. Son Kontrol")};
    }
    // The switch covers the four steps, so this serves only a value cast from outside them, which
    // gets an empty title.
    return {"", ""};
}
}  // namespace

SymbolHeading* makeWizardPageTitle(ArchiveWizardStep step, QWidget* parent) {
    const PageTitleLook title = pageTitleLookOf(step);
    auto* heading = new SymbolHeading(QString::fromLatin1(title.symbol), localized(title.key), TextStyle::headline,
                                      ColorRole::primaryText, {}, parent);
    // The suffix is the step's enum value, not the number written in the title, so renumbering the
    // enum changes these names.
    heading->setObjectName(QStringLiteral("wizard.pageTitle.%1").arg(int(step)));
    return heading;
}

QFrame* makeWizardDivider(QWidget* parent) {
    QFrame* line = makeDivider(DividerLook::hairline, parent);
    line->setObjectName(QStringLiteral("wizard.divider"));
    return line;
}

CardFrame* makeWizardBox(const QString& name, WizardBoxLook look, QWidget* parent) {
    auto* box = new CardFrame(parent);
    box->setObjectName(name);
    box->setTint(look.tint);
    box->setCornerRadius(look.cornerRadius);
    box->setPadding(look.padding);
    box->body()->setSpacing(look.spacing);
    return box;
}

}  // namespace nuvra
