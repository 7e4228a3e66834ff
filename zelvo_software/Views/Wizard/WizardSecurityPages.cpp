// Pages one and two of the wizard: main security, and hint, hidden volume and unlock policy.

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Kit/DropGuard.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/LayoutClearing.h"
#include "Views/Kit/PaddedButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/PlainToolTip.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/SymbolHeading.h"
#include "Views/Kit/SymbolLabel.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Wizard/PasswordStrength.h"
#include "Views/Wizard/WizardLooks.h"
#include "Views/Wizard/WizardPages.h"
#include "Views/Wizard/WizardPanels.h"
#include "Views/Wizard/WizardRules.h"
#include "Views/Wizard/WizardSession.h"
#include "Views/Wizard/WizardWidgets.h"

namespace nuvra {

namespace {
// The bundled symbols, not emoji: the interface fonts need not have those glyphs.
QIcon buttonIcon(const char* symbol, ColorRole role = ColorRole::secondaryText) {
    // The colour is fixed when the icon is built, so a button whose symbol changes later needs a
    // new icon, as the eye gets in refresh().
    return SymbolMap::icon(QString::fromLatin1(symbol), kitColor(role));
}

// Shared by the strength symbol and the keyfile symbol, which stand at the two ends of one row and
// should match in size.
constexpr int kStrengthSymbolSize = 12;

// The button shows a symbol without text and gets no tooltip or accessible name here, so the
// caller has to supply both. Where these depend on the state, as with the eye, refresh() sets
// them.
QToolButton* iconButton(const char* symbol, const char* name, QWidget* parent,
                        ColorRole role = ColorRole::secondaryText) {
    auto* button = new QToolButton(parent);
    button->setIcon(buttonIcon(symbol, role));
    button->setIconSize(QSize(16, 16));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    return button;
}
}  // namespace

// Builds the widgets once and wires them; what they show is filled in by refresh(). The handlers
// here change nothing on the page themselves: they call the session, whose changed() signal leads
// back to refresh(), so the page shows what the session accepted and not merely what was clicked.
WizardSecurityPage::WizardSecurityPage(WizardSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    auto* page = new QVBoxLayout(this);
    page->setSpacing(20);
    page->addWidget(makeWizardPageTitle(ArchiveWizardStep::security, this));

    // A widget rather than a bare layout, so that refresh() can hide the caption, the control, the
    // explanation and the notice with one call.
    m_modeSection = new QWidget(this);
    auto* mode = new QVBoxLayout(m_modeSection);
    mode->setContentsMargins(0, 0, 0, 0);
    mode->addWidget(makeCaption(localized(NUVRA_TEXT("Oluşturma Modu")), m_modeSection));
    // The order of the titles is the meaning of the index: 0 is single and 1 is batch. The handler
    // below and refresh() both rely on it.
    m_mode = new WizardSegmentedControl({localized(NUVRA_TEXT("Tek Kasa")), localized(NUVRA_TEXT("Toplu Kasa"))},
                                        m_modeSection);
    m_mode->setObjectName(QStringLiteral("wizard.mode"));
    m_mode->setAccessibleName(localized(NUVRA_TEXT("Oluşturma Modu")));
    mode->addWidget(m_mode);
    m_modeExplanation = makeCaption(QString(), m_modeSection, true);
    mode->addWidget(m_modeExplanation);
    m_batchNotice = new WizardNoticeBox(m_modeSection);
    mode->addWidget(m_batchNotice);
    page->addWidget(m_modeSection);
    // The session may turn batch down and keep single. It emits changed() in that case too, and
    // refresh() then moves the segment back to index 0.
    connect(m_mode, &WizardSegmentedControl::activated, this, [this](int index) {
        m_session.setPackagingMode(index == 1 ? PackagingMode::batch : PackagingMode::single);
    });

    // The password, its buttons and its strength stand together on a card of their own.
    auto* passwordCard = new CardFrame(this);
    passwordCard->setObjectName(QStringLiteral("wizard.passwordSection"));
    passwordCard->setCornerRadius(12);
    passwordCard->setPadding(14);
    QVBoxLayout* passwordBox = passwordCard->body();
    passwordBox->setSpacing(8);
    passwordBox->addWidget(makeCaption(localized(NUVRA_TEXT("Kasa Parolası")), this));
    auto* row = new QHBoxLayout;
    m_password = new SecurePasswordField(this);
    m_password->setObjectName(QStringLiteral("wizard.password"));
    m_password->setPlaceholderText(localized(NUVRA_TEXT("Güçlü bir parola girin")));
    row->addWidget(m_password, 1);
    // Icon and name are only starting values: refresh() swaps the eye for the struck-out eye and
    // sets the tooltip by whether the password is visible.
    m_reveal = iconButton("eye", "wizard.revealPassword", this);
    row->addWidget(m_reveal);
    m_copy = iconButton("doc.on.doc", "wizard.copyPassword", this);
    m_copy->setAccessibleName(localized(NUVRA_TEXT("Üretilen parolayı kopyala")));
    row->addWidget(m_copy);
    auto* generate = iconButton("dice.fill", "wizard.generatePassword", this, ColorRole::accent);
    setPlainToolTip(generate, localized(NUVRA_TEXT("Güçlü parola üret")));
    // Read back from the tooltip so the two texts cannot differ; this has to come after the
    // tooltip is set.
    generate->setAccessibleName(generate->toolTip());
    row->addWidget(generate);
    passwordBox->addLayout(row);
    m_strengthBar = new QProgressBar(this);
    // Matches refresh(), which turns the strength score into a percentage.
    m_strengthBar->setRange(0, 100);
    m_strengthBar->setTextVisible(false);
    m_strengthBar->setMaximumHeight(6);
    passwordBox->addWidget(m_strengthBar);
    auto* strengthRow = new QHBoxLayout;
    strengthRow->setSpacing(4);
    // The symbol given here is a placeholder. The refresh() at the end of the constructor replaces
    // it with the one for the actual score.
    m_strengthSymbol = new SymbolLabel(QStringLiteral("exclamationmark.triangle"), kStrengthSymbolSize,
                                       ColorRole::secondaryText, this);
    m_strengthSymbol->setObjectName(QStringLiteral("wizard.strengthSymbol"));
    m_strengthLabel = makePlainLabel({}, TextStyle::caption, std::nullopt, {}, this);
    m_strengthLabel->setObjectName(QStringLiteral("wizard.strengthLabel"));
    m_copiedLabel =
        makePlainLabel(localized(NUVRA_TEXT("• Panoya kopyalandı")), TextStyle::caption2, std::nullopt, {}, this);
    // This green does not depend on the draft, so it is set once here, while the strength colours
    // are set anew in every refresh().
    m_copiedLabel->setStyleSheet(QStringLiteral("color: %1").arg(tintColor(StateTint::green, palette()).name()));
    // The symbol and the file name come back as two separate widgets with no common parent of
    // their own, so both are kept and refresh() has to show or hide them together.
    const ChosenFileLine keyfile =
        makeChosenFileLine(QStringLiteral("key.fill"), kStrengthSymbolSize, TextStyle::caption, ColorRole::orange,
                           QStringLiteral("wizard.keyfile"), this);
    m_keyfileSymbol = keyfile.symbol;
    m_keyfileLabel = keyfile.name;
    strengthRow->addWidget(m_strengthSymbol);
    strengthRow->addWidget(m_strengthLabel);
    strengthRow->addSpacing(4);
    strengthRow->addWidget(m_copiedLabel);
    // The stretch keeps the strength text at the left and pushes the keyfile to the right edge.
    strengthRow->addStretch(1);
    strengthRow->addWidget(m_keyfileSymbol);
    strengthRow->addWidget(m_keyfileLabel);
    passwordBox->addLayout(strengthRow);
    page->addWidget(passwordCard);

    auto* keyRow = new QHBoxLayout;
    auto* chooseKey = new PaddedButton(localized(NUVRA_TEXT("Anahtar Dosya Seç")), this);
    chooseKey->setObjectName(QStringLiteral("wizard.chooseKeyfile"));
    m_removeKeyfile = new PaddedButton(localized(NUVRA_TEXT("Kaldır")), this);
    m_removeKeyfile->setObjectName(QStringLiteral("wizard.removeKeyfile"));
    setDestructivePlainLook(m_removeKeyfile);
    keyRow->addWidget(chooseKey);
    keyRow->addWidget(m_removeKeyfile);
    keyRow->addStretch(1);
    page->addLayout(keyRow);

    // Typing a vault password on this page can make it equal to the hidden one, so the
    // hidden-volume notice appears here as well as on the advanced page.
    m_hiddenNotice = new WizardNoticeBox(this);
    page->addWidget(m_hiddenNotice);
    auto* footnote =
        new SymbolHeading(QStringLiteral("info.circle"),
                          localized(NUVRA_TEXT("Ana parola veya anahtar dosya olmadan devam edemezsiniz.")),
                          TextStyle::caption, ColorRole::secondaryText, {}, this);
    footnote->setObjectName(QStringLiteral("wizard.credentialFootnote"));
    page->addWidget(footnote);
    m_copyFootnote =
        makeCaption(localized(NUVRA_TEXT("Kopyalama yalnızca uygulamanın ürettiği parolalar için açıktır ve "
                                         "aynı içerik 45 saniye sonra panodan temizlenir.")),
                    this, true);
    page->addWidget(m_copyFootnote);
    page->addStretch(1);

    // textEdited fires for the user's typing only, not for setText(). With textChanged, a
    // generated password put into the field would be sent straight back to the session as if it
    // had been typed.
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_session.setPassword(m_password->secret()); });
    // The new state is worked out from the session's value, not from the button, so the two cannot
    // drift apart.
    connect(m_reveal, &QToolButton::clicked, this,
            [this] { m_session.setPasswordVisible(!m_session.isPasswordVisible()); });
    connect(m_copy, &QToolButton::clicked, this, &WizardSecurityPage::copyRequested);
    connect(generate, &QToolButton::clicked, this, [this] { m_session.generatePassword(); });
    connect(chooseKey, &QPushButton::clicked, this, &WizardSecurityPage::chooseKeyfile);
    connect(m_removeKeyfile, &QPushButton::clicked, this, [this] { m_session.setKeyfile(std::nullopt); });
    // Only a password set by the session itself is written into the field. Doing this on changed()
    // would call setText() after each typed character and throw the cursor to the end.
    connect(&m_session, &WizardSession::passwordReplaced, this,
            [this] { m_password->setText(QString::fromUtf8(m_session.draft().password.view())); });
    connect(&m_session, &WizardSession::changed, this, &WizardSecurityPage::refresh);
    // The draft may already hold a password when the page is built. The field has to be filled
    // before refresh(), which measures the strength from the field's text.
    m_password->setText(QString::fromUtf8(m_session.draft().password.view()));
    refresh();
}

// Started by a click and suspended while the file panel is open. In that time the page may be
// destroyed or the application locked, so everything after the co_await is checked first.
QCoro::Task<> WizardSecurityPage::chooseKeyfile() {
    // The coroutine's frame can outlive the page; this pointer turns null when the page is
    // destroyed, whereas `this` would dangle.
    const QPointer<WizardSecurityPage> self(this);
    // Created before the panel opens, so that the watch spans the whole time the panel is up.
    const LockWatch lock(this);
    QCoro::Task<QStringList> asking = m_session.panels().openItems(
        window(), localized(NUVRA_TEXT("Anahtar dosyasını seçin")), false, false, QString());
    const QStringList chosen = co_await asking;
    // The page is tested first because the session is reached through it. An empty list has no
    // first() and leaves the present keyfile as it was.
    if (!self || chosen.isEmpty() || lock.lockedSince()) co_return;
    m_session.setKeyfile(chosen.first());
}

namespace {

// The hidden volume's "Ekle": what the panel chose joins the hidden items, unless the lock came meanwhile.
QCoro::Task<> addChosenHiddenItems(QPointer<QWidget> page, QPointer<WizardSession> session) {
    // Page and session arrive as guarded pointers held by value in the coroutine, since this free
    // function has no object to lean on. Both are needed at once: the session for its panels, the
    // page for its window.
    if (!page || !session) co_return;
    const LockWatch lock(page);
    QCoro::Task<QStringList> asking = session->panels().openItems(
        page->window(), localized(NUVRA_TEXT("Gizli bölüme eklenecek dosyaları seçin")), true, true, QString());
    const QStringList chosen = co_await asking;
    // Either object may have gone while the panel was open, so both are tested again; the check at
    // the top only covers the time before the wait.
    if (!page || !session || chosen.isEmpty() || lock.lockedSince()) co_return;
    session->addHiddenItems(chosen);
}

}  // namespace

// Runs after every changed() and derives the whole page again from the session, so no handler
// needs to know which widgets its change touches. It must not call the session's setters: each of
// them emits changed(), which would lead straight back here.
void WizardSecurityPage::refresh() {
    // context() gathers a new copy on each call, so it is taken once and the whole pass works from
    // the same values.
    const WizardContext context = m_session.context();
    const PackagingDraft& draft = m_session.draft();
    // Batch makes one vault per staged item, so the choice appears from two items on: one item
    // hides the section, two show it. Hiding it does not alter the mode in the draft.
    m_modeSection->setVisible(context.stagingURLs.size() >= 2);
    m_mode->setCurrentIndex(draft.packagingMode == PackagingMode::batch ? 1 : 0);
    showPlainText(
        m_modeExplanation,
        draft.packagingMode == PackagingMode::batch
            ? localized(NUVRA_TEXT("Toplu mod, ana hazırlık listesindeki her öğeyi ayrı bir kasaya dönüştürür."))
            : localized(NUVRA_TEXT("Tek mod, tüm seçili içeriği tek bir kasada toplar.")));
    // Shown whichever mode is selected, because it explains why a click on batch falls back to
    // single. It is a hint and not an error, hence the false.
    if (!isBatchCompatible(context))
        m_batchNotice->showNotice(localized(NUVRA_TEXT("Toplu mod için gizli bölüm ve güvenli not alanı boş olmalı.")),
                                  false);
    else
        m_batchNotice->hide();

    m_password->setRevealed(m_session.isPasswordVisible());
    setPlainToolTip(m_reveal, m_session.isPasswordVisible() ? localized(NUVRA_TEXT("Parolayı gizle"))
                                                            : localized(NUVRA_TEXT("Parolayı göster")));
    m_reveal->setAccessibleName(m_reveal->toolTip());
    m_reveal->setIcon(buttonIcon(m_session.isPasswordVisible() ? "eye.slash" : "eye"));
    // Two questions give three states. Before any password was generated the button is hidden;
    // while copying is allowed it is enabled; afterwards it stays visible but disabled, with a
    // tooltip that tells why.
    const bool canCopy = m_session.canCopyGeneratedPassword();
    m_copy->setVisible(m_session.hasGeneratedPassword());
    m_copy->setEnabled(canCopy);
    setPlainToolTip(m_copy, canCopy ? localized(NUVRA_TEXT("Üretilen parolayı uyarıyla kopyala"))
                                    : localized(NUVRA_TEXT("Parola değiştiği için kopyalama kapatıldı")));
    // Measured from the field and not from the draft, so the field must hold the new text before
    // this runs. The session sees to that by emitting passwordReplaced() ahead of changed().
    const PasswordStrength strength = passwordStrength(m_password->text());
    // Adding 0.5 rounds to the nearest whole percent, since the cast cuts off the fraction: a
    // score of 0.456 gives 45.6 + 0.5 = 46.1 and so 46, where the cast alone would give 45.
    m_strengthBar->setValue(int(strength.score * 100.0 + 0.5));
    // One colour serves the bar, the symbol and the label, so the three always agree.
    const QColor color = tintColor(strength.tint, palette());
    m_strengthBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(color.name()));
    // The symbol follows the score as well, so the strength is not told by colour alone.
    m_strengthSymbol->setSymbol(QString::fromLatin1(strengthSymbol(strength.score)));
    m_strengthSymbol->setTintColor(color);
    showPlainText(m_strengthLabel, localized(strength.labelKey));
    m_strengthLabel->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    m_copiedLabel->setVisible(m_session.showCopiedText());
    m_keyfileSymbol->setVisible(context.selectedKeyfile.has_value());
    m_keyfileLabel->setVisible(context.selectedKeyfile.has_value());
    // Only the file name is shown, not its folder. Without a keyfile the text is cleared, and the
    // test also keeps the empty optional from being dereferenced.
    m_keyfileLabel->setText(context.selectedKeyfile ? QFileInfo(*context.selectedKeyfile).fileName() : QString());
    m_removeKeyfile->setVisible(context.selectedKeyfile.has_value());
    if (auto notice = m_session.hiddenVolumeNotice())
        m_hiddenNotice->showNotice(localized(notice->messageKey()), notice->isError());
    else
        m_hiddenNotice->hide();
    // Follows canCopy and not the button's visibility: once the button is disabled, the note about
    // copying goes too.
    m_copyFootnote->setVisible(canCopy);
}

// Built once and then kept current by refresh(), like the first page. The hint and the hidden
// password are the exception: they are filled here from the draft and left alone by refresh(), so
// the cursor stays put while the user types.
WizardAdvancedPage::WizardAdvancedPage(WizardSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    auto* page = new QVBoxLayout(this);
    page->setSpacing(18);
    page->addWidget(makeWizardPageTitle(ArchiveWizardStep::advanced, this));
    page->addWidget(makeCaption(localized(NUVRA_TEXT("Parola İpucu (isteğe bağlı)")), this));
    m_hint = new QLineEdit(this);
    m_hint->setObjectName(QStringLiteral("wizard.hint"));
    // It goes into the header in the clear: only what the user types.
    DropGuard::refuseAllDrops(m_hint);
    m_hint->setPlaceholderText(localized(NUVRA_TEXT("Örn: Doğum şehrim + yıl")));
    m_hint->setText(session.draft().securityHint);
    page->addWidget(m_hint);
    page->addWidget(
        makeCaption(localized(NUVRA_TEXT("İpucu şifreli değildir ve kasa başlığında görünür.")), this, true));
    page->addWidget(makeWizardDivider(this));

    // The hidden volume stands apart in its purple box, the box of its files within it.
    CardFrame* hiddenSection =
        makeWizardBox(QStringLiteral("wizard.hiddenVolumeSection"), {ColorRole::purple, 12, 14, 10}, this);
    hiddenSection->body()->addWidget(
        new SymbolHeading(QStringLiteral("eye.slash.fill"), localized(NUVRA_TEXT("Gizli Bölüm (ayrı erişim)")),
                          TextStyle::subheadline, ColorRole::primaryText, {.bold = true}, hiddenSection));
    hiddenSection->body()->addWidget(
        makeCaption(localized(NUVRA_TEXT("Ayrı parola ile açılan ikinci şifreli içerik katmanıdır; taşıyıcı "
                                         "görsel steganografisinden farklıdır.")),
                    hiddenSection, true));
    m_hiddenPassword = new SecurePasswordField(hiddenSection);
    m_hiddenPassword->setObjectName(QStringLiteral("wizard.hiddenPassword"));
    m_hiddenPassword->setPlaceholderText(localized(NUVRA_TEXT("Gizli Bölüm Parolası (boş = kapalı)")));
    m_hiddenPassword->setText(QString::fromUtf8(session.draft().hiddenPassword.view()));
    hiddenSection->body()->addWidget(m_hiddenPassword);
    m_hiddenBatchCaption = makeCaption(localized(kBatchVaultsCarryNoHiddenVolume), hiddenSection, true);
    m_hiddenBatchCaption->setObjectName(QStringLiteral("wizard.hiddenPasswordBatchCaption"));
    hiddenSection->body()->addWidget(m_hiddenBatchCaption);
    CardFrame* filesBox =
        makeWizardBox(QStringLiteral("wizard.hiddenFilesBox"), {ColorRole::purple, 10, 10, 8}, hiddenSection);
    // Kept apart from the purple section around it, because refresh() shows this inner box only
    // once a hidden password has been typed.
    m_hiddenBox = filesBox;
    QVBoxLayout* box = filesBox->body();
    auto* header = new QHBoxLayout;
    // One line: the row has the room for it beside the add button.
    header->addWidget(makePlainLabel(localized(NUVRA_TEXT("Gizli Bölüm Dosyaları")), TextStyle::caption,
                                     ColorRole::secondaryText, {.bold = true}, m_hiddenBox));
    header->addStretch(1);
    auto* add = new PaddedButton(SymbolMap::icon(QStringLiteral("plus.circle.fill"), kitColor(ColorRole::accent)),
                                 localized(NUVRA_TEXT("Dosya Ekle")), m_hiddenBox);
    add->setObjectName(QStringLiteral("wizard.addHiddenFiles"));
    add->setFlat(true);
    setTextStyle(add, TextStyle::caption);
    header->addWidget(add);
    box->addLayout(header);
    m_hiddenEmpty = makeCaption(localized(NUVRA_TEXT("Henüz dosya eklenmedi. Notlar otomatik gizli hacme taşınır.")),
                                m_hiddenBox, true);
    box->addWidget(m_hiddenEmpty);
    // Stays empty here; refreshHiddenRows() fills it and clears it again on each refresh.
    m_hiddenRows = new QVBoxLayout;
    m_hiddenRows->setSpacing(4);
    box->addLayout(m_hiddenRows);
    hiddenSection->body()->addWidget(m_hiddenBox);
    page->addWidget(hiddenSection);
    page->addWidget(makeWizardDivider(this));

    // The text asks for the account password; the member, the object name and the draft's field
    // call the same switch Touch ID.
    m_touchID = new QCheckBox(localized(NUVRA_TEXT("Açarken hesap parolası iste")), this);
    m_touchID->setObjectName(QStringLiteral("wizard.touchID"));
    m_expiry = new QCheckBox(localized(NUVRA_TEXT("Zaman Ayarlı İmha")), this);
    m_expiry->setObjectName(QStringLiteral("wizard.expiry"));
    m_expiryDate = new QDateTimeEdit(this);
    m_expiryDate->setObjectName(QStringLiteral("wizard.expiryDate"));
    m_expiryDate->setCalendarPopup(true);
    // The date follows the locale's short form, while the time is always in 24-hour form.
    m_expiryDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm"));
    // Label and editor share one widget so that both vanish together when the expiry is switched
    // off.
    m_expiryRow = new QWidget(this);
    auto* expiryRow = new QHBoxLayout(m_expiryRow);
    expiryRow->setContentsMargins(0, 0, 0, 0);
    auto* expiryLabel = makePlainLabel(localized(NUVRA_TEXT("İmha Tarihi")), m_expiryRow);
    expiryLabel->setObjectName(QStringLiteral("wizard.expiryDateLabel"));
    expiryRow->addWidget(expiryLabel);
    expiryRow->addWidget(m_expiryDate);
    expiryRow->addStretch(1);
    page->addWidget(m_touchID);
    page->addWidget(m_expiry);
    page->addWidget(m_expiryRow);
    m_notice = new WizardNoticeBox(this);
    page->addWidget(m_notice);
    page->addStretch(1);

    connect(m_hint, &QLineEdit::textEdited, this, [this](const QString& text) { m_session.setSecurityHint(text); });
    connect(m_hiddenPassword, &QLineEdit::textEdited, this,
            [this] { m_session.setHiddenPassword(m_hiddenPassword->secret()); });
    // Guarded pointers are passed because the coroutine runs on after this handler has returned,
    // possibly past the life of the page.
    connect(add, &QPushButton::clicked, this,
            [this] { addChosenHiddenItems(QPointer<QWidget>(this), QPointer<WizardSession>(&m_session)); });
    // Unlike textEdited, toggled also fires when code sets the box. refresh() therefore blocks the
    // signals of both boxes and of the date editor while it writes to them.
    connect(m_touchID, &QCheckBox::toggled, this, [this](bool on) { m_session.setRequireTouchID(on); });
    connect(m_expiry, &QCheckBox::toggled, this, [this](bool on) { m_session.setEnableExpiration(on); });
    connect(m_expiryDate, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime& when) { m_session.setExpirationDate(Date::fromDateTime(when)); });
    connect(&m_session, &WizardSession::changed, this, &WizardAdvancedPage::refresh);
    refresh();
}

QWidget* WizardAdvancedPage::firstField() const { return m_hint; }

// Runs after every changed(), so also after each character typed into this page's own fields. It
// has to leave those two texts untouched.
void WizardAdvancedPage::refresh() {
    const PackagingDraft& draft = m_session.draft();
    const WizardContext context = m_session.context();
    // Batch vaults are made without a hidden volume: the field takes nothing then, and says so where it is.
    const bool batch = draft.packagingMode == PackagingMode::batch && isBatchCompatible(context);
    // Disabling leaves the text in the field and in the draft, so the hidden password is there
    // again when the user goes back to single mode.
    m_hiddenPassword->setEnabled(!batch);
    m_hiddenBatchCaption->setVisible(batch);
    // Shown as typed: a password of blanks still opens the box.
    m_hiddenBox->setVisible(!batch && !m_hiddenPassword->text().isEmpty());
    m_hiddenEmpty->setVisible(context.hiddenStagingURLs.isEmpty());
    refreshHiddenRows(context.hiddenStagingURLs);
    // Without these, setting a value that differs would call the session's setter, which emits
    // changed() and enters refresh() again. Raising the minimum can also move the editor's date by
    // itself, and that moved date would be written into the draft.
    const QSignalBlocker blockTouch(m_touchID), blockExpiry(m_expiry), blockDate(m_expiryDate);
    m_touchID->setChecked(draft.requireTouchIDForUnlock);
    m_expiry->setChecked(draft.enableExpiration);
    m_expiryRow->setVisible(draft.enableExpiration);
    // Taken anew on each pass because the present moves on while the wizard is open.
    m_expiryDate->setMinimumDateTime(QDateTime::currentDateTime());
    // The editor shows and returns local time, so the draft's date is converted before it is put
    // in.
    m_expiryDate->setDateTime(draft.expirationDate.toDateTime().toLocalTime());
    if (auto notice = m_session.hiddenVolumeNotice())
        m_notice->showNotice(localized(notice->messageKey()), notice->isError());
    else
        m_notice->hide();
}

// One row per hidden item: its kind's symbol, its name, and a button that takes it out.
void WizardAdvancedPage::refreshHiddenRows(const QStringList& paths) {
    // A row's button may be the sender being handled now.
    clearLayout(m_hiddenRows, WidgetRemoval::later);
    // All rows are made anew in the list's order instead of being matched with the old ones, so
    // added and removed items need no separate handling.
    for (const QString& path : paths) {
        const QFileInfo info(path);
        auto* row = new CardFrame(m_hiddenBox);
        row->setObjectName(QStringLiteral("wizard.hiddenRow"));
        // The full path tells rows apart where the visible name cannot: a/notes.txt and
        // b/notes.txt both read notes.txt.
        row->setProperty("path", path);
        row->setCornerRadius(8);
        // The card adds no padding because the inner layout below brings its own, wider at the
        // sides than above and below.
        row->setPadding(0);
        auto* layout = new QHBoxLayout;
        layout->setContentsMargins(8, 4, 8, 4);
        layout->setSpacing(8);
        row->body()->addLayout(layout);
        // Asks the disk on each rebuild. A path that no longer exists counts as no folder and gets
        // the document symbol.
        const bool folder = info.isDir();
        auto* symbol = new SymbolLabel(folder ? QStringLiteral("folder.fill") : QStringLiteral("doc.fill"), 14,
                                       folder ? ColorRole::blue : ColorRole::secondaryText, row);
        symbol->setObjectName(QStringLiteral("wizard.hiddenRow.symbol"));
        layout->addWidget(symbol);
        // Cutting in the middle keeps the start of a long name and its extension readable; the
        // tooltip carries the full path.
        auto* name = new ElidedLabel(info.fileName(), Qt::ElideMiddle, row);
        setTextStyle(name, TextStyle::caption);
        setPlainToolTip(name, path);
        layout->addWidget(name, 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("wizard.hiddenRow.remove"));
        remove->setAutoRaise(true);
        remove->setIcon(SymbolMap::icon(QStringLiteral("xmark.circle.fill"), kitColor(ColorRole::secondaryText)));
        remove->setAccessibleName(localizedFormat(NUVRA_TEXT("%@ öğesini kaldır"), info.fileName()));
        setPlainToolTip(remove, remove->accessibleName());
        // The path is captured by value: the loop variable refers into a list that may be gone by
        // the time the button is clicked.
        connect(remove, &QToolButton::clicked, this, [this, path] { m_session.removeHiddenItem(path); });
        layout->addWidget(remove);
        m_hiddenRows->addWidget(row);
    }
}

}  // namespace nuvra
