/*
 * Lays out the vault-creation wizard and mirrors a WizardSession in it. The session holds the
 * current step and the draft; chips, back and forward only call into it, and its changed() signal
 * brings refresh(), which sets page, chips and footer from that state. The sheet never closes
 * itself: cancelling and finishing are signals, and whoever presented it acts on them. Copying a
 * generated password runs as a coroutine that waits for a confirmation box.
 */
#include "Views/Wizard/ArchiveSettingsSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/AlertBox.h"
#include "Views/Kit/Divider.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainControlText.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Wizard/WizardPages.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/Wizard/WizardStepBar.h"
#include "Views/Wizard/WizardWidgets.h"

namespace nuvra {

namespace {
QFrame* divider(QWidget* parent) { return makeDivider(DividerLook::sunken, parent); }

// The area takes over ownership of the page. The margins are set on the page and not on the area,
// so the padding scrolls along with the content.
QScrollArea* scrolling(QWidget* page, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    page->setContentsMargins(20, 20, 20, 20);
    return area;
}
}  // namespace

// The session is kept by reference and must outlive the sheet. Pages and footer are built before
// the loop that clears autoDefault, since that loop reaches only buttons that exist by then, and
// refresh() comes last because it touches all of them.
ArchiveSettingsSheet::ArchiveSettingsSheet(WizardSession& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("wizard.sheet"));
    setWindowTitle(localized(NUVRA_TEXT("Güvenli Arşiv Oluştur")));
    setMinimumSize(620, 520);
    resize(660, 580);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 16);
    headerRow->setSpacing(14);
    auto* icon = new SymbolTile(QStringLiteral("lock.shield.fill"), ColorRole::accent, 52, 26, 26, 0.14, header);
    icon->setObjectName(QStringLiteral("wizard.headerIcon"));
    headerRow->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = makePlainLabel(localized(NUVRA_TEXT("Güvenli Arşiv Oluştur")), header);
    QFont titleFont = title->font();
    // Scales the label's own font, so the title follows the application font: a base of 10 points
    // gives 14.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titles->addWidget(title);
    QLabel* subtitle =
        makeCaption(localized(NUVRA_TEXT("Dosyalarınızı tek adımda koruyup düzenli bir kasada toplayın.")), header);
    setTextStyle(subtitle, TextStyle::callout);
    titles->addWidget(subtitle);
    headerRow->addLayout(titles, 1);
    stack->addWidget(header);
    stack->addWidget(divider(this));

    auto* chips = new QHBoxLayout;
    chips->setContentsMargins(20, 10, 20, 10);
    chips->setSpacing(0);
    // refresh() treats a chip's position in m_chips as its step number, so kWizardSteps has to
    // list the steps in the order of their enum values, starting at 0.
    for (ArchiveWizardStep step : kWizardSteps) {
        auto* chip = new WizardStepChip(this);
        chip->setObjectName(QStringLiteral("wizard.step.%1").arg(int(step)));
        // The step is captured by value, as the loop variable is gone when the click comes. The
        // chip does not change its own look; that happens in refresh().
        connect(chip, &QToolButton::clicked, this, [this, step] { m_session.goToStepByChip(step); });
        m_chips << chip;
        chips->addWidget(chip);
        // Connectors stand between chips, so the last step gets none. This counts on review being
        // the last one.
        if (step != ArchiveWizardStep::review) chips->addWidget(new WizardStepConnector(this));
    }
    chips->addStretch(1);
    stack->addLayout(chips);
    stack->addWidget(divider(this));

    m_pages = new QStackedWidget(this);
    m_securityPage = new WizardSecurityPage(session, this);
    auto* advancedPage = new WizardAdvancedPage(session, this);
    auto* packagingPage = new WizardPackagingPage(session, this);
    // The order of these four calls is fixed: refresh() uses the step's number as the page index.
    // With the pages in another order, a chip would open the wrong page.
    m_pages->addWidget(scrolling(m_securityPage, this));
    m_pages->addWidget(scrolling(advancedPage, this));
    m_pages->addWidget(scrolling(packagingPage, this));
    m_pages->addWidget(scrolling(new WizardReviewPage(session, this), this));
    // Indexed by step number like the pages, so both lists must change together. The null entry
    // sends focusCurrentStep() to the footer buttons.
    m_firstFields = {m_securityPage->passwordField(), advancedPage->firstField(), packagingPage->firstField(), nullptr};
    stack->addWidget(m_pages, 1);
    stack->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    footer->setSpacing(8);  // a nested layout takes the outer one's spacing, which is none
    auto* cancel = new PaddedButton(localized(NUVRA_TEXT("İptal")), this);
    cancel->setObjectName(QStringLiteral("wizard.cancel"));
    cancel->setAutoDefault(false);
    m_back = new PaddedButton(localized(NUVRA_TEXT("Geri")), this);
    m_back->setObjectName(QStringLiteral("wizard.back"));
    m_back->setAutoDefault(false);
    m_next = new PaddedButton(localized(NUVRA_TEXT("İleri")), this);
    m_next->setObjectName(QStringLiteral("wizard.next"));
    // Starts without a text because the title depends on the packaging mode; refresh() fills it
    // in.
    m_finish = new PaddedButton(QString(), this);
    m_finish->setObjectName(QStringLiteral("wizard.finish"));
    m_finish->setAutoDefault(false);
    m_finish->setMinimumWidth(190);
    m_finish->setIconSize(QSize(16, 16));
    footer->addWidget(cancel);
    footer->addStretch(1);
    footer->addWidget(m_back);
    footer->addWidget(m_next);
    footer->addWidget(m_finish);
    stack->addLayout(footer);

    // Goes to the signal directly, the same end that Escape reaches through reject().
    connect(cancel, &QPushButton::clicked, this, &ArchiveSettingsSheet::cancelled);
    connect(m_back, &QPushButton::clicked, &m_session, &WizardSession::goBack);
    connect(m_next, &QPushButton::clicked, &m_session, &WizardSession::goForward);
    connect(m_finish, &QPushButton::clicked, this, &ArchiveSettingsSheet::finish);
    // Ctrl+Return finishes, on the review page and only while finishing is allowed.
    auto* finishKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Qt tells the main Return key from the Enter key of the number pad, so each needs its own
    // shortcut.
    auto* finishEnter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    for (QShortcut* shortcut : {finishKey, finishEnter})
        connect(shortcut, &QShortcut::activated, this, [this] {
            // The shortcuts belong to the whole sheet and fire on every page, whatever the state
            // of the finish button, so its conditions are tested again here.
            if (m_session.currentStep() == ArchiveWizardStep::review && m_session.canFinish()) finish();
        });
    // Return belongs to "İleri": no other button of the sheet takes it over when it gets focus.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != m_next) button->setAutoDefault(false);
    connect(m_securityPage, &WizardSecurityPage::copyRequested, this, &ArchiveSettingsSheet::confirmCopy);
    connect(&m_session, &WizardSession::changed, this, &ArchiveSettingsSheet::refresh);
    refresh();
}

// Escape and the window's close button both arrive here. QDialog::reject() is left out on purpose:
// it would hide the sheet before its owner had handled the cancellation.
void ArchiveSettingsSheet::reject() { emit cancelled(); }

// The refresh in the constructor runs while the sheet is still hidden and moves no focus, so the
// first step gets it here.
void ArchiveSettingsSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    focusCurrentStep();
}

// A disabled button cannot take focus, so when finishing is not allowed the back button gets it,
// which is shown on the review page.
void ArchiveSettingsSheet::focusCurrentStep() {
    QWidget* target = m_firstFields.value(int(m_session.currentStep()));
    if (!target) target = m_finish->isEnabled() ? static_cast<QWidget*>(m_finish) : m_back;
    target->setFocus(Qt::OtherFocusReason);
}

// Checks nothing itself: the button is enabled only when canFinish() holds, and the shortcuts test
// it before calling. A new caller has to do the same.
void ArchiveSettingsSheet::finish() { emit finished(m_session.draft().packagingMode); }

// The signal discards the returned task, but the coroutine runs on. While it waits, the sheet, the
// box and the button may be destroyed, so all three are held in QPointers and tested before use.
QCoro::Task<> ArchiveSettingsSheet::confirmCopy() {
    const QPointer<ArchiveSettingsSheet> self(this);
    const QPointer<AlertBox> box = new AlertBox(
        this, localized(NUVRA_TEXT("Üretilen Parolayı Kopyala")), localized(NUVRA_TEXT("Üretilen Parolayı Kopyala")),
        localized(NUVRA_TEXT("Panodaki parola diğer uygulamalar tarafından görülebilir. Aynı içerik "
                             "hâlâ panodaysa 45 saniye sonra otomatik temizlenecek.")));
    box->setObjectName(QStringLiteral("wizard.copyConfirmation"));
    const QPointer<QPushButton> copy = box->addButton(localized(NUVRA_TEXT("Yine de Kopyala")), AlertBox::AcceptRole);
    box->addButton(localizedAs("Vazgeç", kCopyRefusal), AlertBox::RejectRole);
    // A sheet of the wizard the lock closes with it; a refusal or a lock copies nothing.
    const LockWatch lock(this);
    WindowSheets::presentIn(this, box);
    SheetResult ending(box);
    co_await ending;
    // The box can be gone without an answer, which counts as a refusal.
    if (!box) co_return;
    // Read before the box is released. The test of copy matters: if the button were gone and
    // nothing clicked, two null pointers would compare equal and pass as consent.
    const bool confirmed = copy && box->clickedButton() == copy;
    // Comes before the next check so that the box is released on refusal too.
    box->deleteLater();
    // self is tested first, since m_session may only be reached through a sheet that still exists.
    if (!self || !confirmed || lock.lockedSince()) co_return;
    m_session.copyGeneratedPassword();
}

// Runs on every change of the session, edits within a page included, and sets each widget from
// scratch, so it must stay cheap and repeatable.
void ArchiveSettingsSheet::refresh() {
    const int current = int(m_session.currentStep());
    // Must be read before setCurrentIndex() below; afterwards the two would be equal, and neither
    // the fade nor the focus change would happen.
    const bool stepChanged = m_pages->currentIndex() != current;
    // A page change swaps the page and restyles the chips in one eased step.
    const CrossFade fade(stepChanged ? this : nullptr, MotionKind::wizardPage, m_session.context().showAnimations);
    for (int i = 0; i < m_chips.size(); ++i) {
        WizardStepChip* chip = m_chips[i];
        const WizardStepChipLook look = wizardStepChipLook(i, current);
        chip->setText(plainControlText(localized(wizardStepTitleKey(static_cast<ArchiveWizardStep>(i)))));
        chip->setLook(look);
        // A done step shows a checkmark on its badge, the others their number.
        chip->setProperty("badge", look.badgeSymbol.isEmpty() ? look.badgeText : look.badgeSymbol);
        // Tells assistive tools which step is current, which sighted users see from the chip's
        // look.
        chip->setAccessibleDescription(look.isCurrent ? QStringLiteral("selected") : QString());
    }
    m_pages->setCurrentIndex(current);
    const bool onReview = m_session.currentStep() == ArchiveWizardStep::review;
    m_back->setVisible(m_session.currentStep() != ArchiveWizardStep::security);
    m_next->setVisible(!onReview);
    // Only the security step can block: there, without a primary credential, both conditions are
    // true and the button is disabled. On later steps the first is false, so it stays enabled.
    m_next->setEnabled(!(m_session.currentStep() == ArchiveWizardStep::security && !m_session.hasPrimaryCredential()));
    m_finish->setVisible(onReview);
    m_finish->setText(plainControlText(localized(finishButtonTitleKey(m_session.draft().packagingMode))));
    // Asked once, so that the enabled state, the icon's tint and the text colour below always
    // agree.
    const bool canFinish = m_session.canFinish();
    m_finish->setEnabled(canFinish);
    // Return goes on; on the review page only Control+Return finishes, so that a Return pressed once too
    // often creates no vault.
    m_next->setDefault(!onReview);
    m_finish->setIcon(SymbolMap::icon(QStringLiteral("lock.shield.fill"),
                                      tintColor(canFinish ? StateTint::green : StateTint::accent, palette())));
    // The empty string removes the green style again when finishing stops being allowed.
    m_finish->setStyleSheet(
        canFinish ? QStringLiteral("font-weight: bold; color: %1").arg(tintColor(StateTint::green, palette()).name())
                  : QString());
    // Only a change of step moves the focus; otherwise each edit would pull the keyboard out of
    // the field being typed in. It stands last because the target depends on the button states set
    // above.
    if (stepChanged && isVisible()) focusCurrentStep();
}

}  // namespace nuvra
