/*
 * Asks for the account password until the check accepts it or the user leaves. submit() moves the
 * typed secret out of the field, locks the input and hands the secret to the verifier. The answer
 * comes back through a callback to showAnswer(), which closes the dialog, allows another try,
 * starts a timed wait or turns confirming off for good. Whether a submit may go through depends on
 * two pieces of shared state: m_checking and the enabled state of the confirm button. prompt()
 * wraps all this in a function that opens the dialog and reports one yes or no.
 */
#include "Views/Kit/AccountPasswordDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SecurePasswordField.h"

namespace nuvra {

namespace {
// Wide enough for the explanation on two lines and a long password.
constexpr int kFieldWidth = 340;
constexpr std::chrono::seconds kWaitTick{1};

const char* reasonKey(DeviceOwnerPurpose purpose) {
    switch (purpose) {
        case DeviceOwnerPurpose::confirm: break;
        case DeviceOwnerPurpose::openVault:
            return NUVRA_TEXT("Kasayı açmak için bu bilgisayardaki hesabınızın parolasını girin.");
        case DeviceOwnerPurpose::compareVaults:
            return NUVRA_TEXT("Karşılaştırılacak kasayı açmak için bu bilgisayardaki hesabınızın parolasını girin.");
        case DeviceOwnerPurpose::returnToLockedVault:
            return NUVRA_TEXT("Kilitli kasaya dönmek için bu bilgisayardaki hesabınızın parolasını girin.");
    }
    // The general wording for `confirm`, and for any value the switch does not name.
    return NUVRA_TEXT("Devam etmek için bu bilgisayardaki hesabınızın parolasını girin.");
}

QLabel* detailLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = makeTightPlainLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}
}  // namespace

AccountPasswordDialog::AccountPasswordDialog(DeviceOwnerAuthenticator::AccountPasswordVerifier verify,
                                             const DeviceOwnerRequest& request, QWidget* parent, Clock clock)
    : QDialog(parent), m_verify(std::move(verify)), m_clock(std::move(clock)) {
    // An empty clock is replaced here, so startWaiting() and tickWaiting() can call m_clock
    // without testing it.
    if (!m_clock) m_clock = [] { return std::chrono::steady_clock::now(); };
    setObjectName(QStringLiteral("accountPasswordDialog"));
    const QString title = localized("Kimliğinizi Doğrulayın");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    // Sized to its texts, also when a message comes: a session without polkit's agent often has no window
    // manager to resize the prompt, nor a title bar to say what it is for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* heading = makeTightPlainLabel(title, this);
    heading->setObjectName(QStringLiteral("accountPasswordDialog.heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(detailLabel(localized(reasonKey(request.purpose)), "accountPasswordDialog.reason", this));
    auto* vault = detailLabel(localizedFormat("Kasa: %@", request.vaultName), "accountPasswordDialog.vault", this);
    // The label is made in any case and hidden when there is no name; a hidden widget takes no
    // room in the layout.
    vault->setVisible(!request.vaultName.isEmpty());
    layout->addWidget(vault);
    // Whose password: the one this application runs as, the only one PAM checks here.
    const QString accountName = AccountPasswordCheck::currentAccountName();
    auto* account = detailLabel(localizedFormat("Hesap: %@", accountName), "accountPasswordDialog.account", this);
    account->setVisible(!accountName.isEmpty());
    layout->addWidget(account);
    m_field = new SecurePasswordField(this);
    m_field->setObjectName(QStringLiteral("accountPasswordDialog.password"));
    m_field->setPlaceholderText(localized("Hesap parolası"));
    m_field->setMinimumWidth(kFieldWidth);
    layout->addWidget(m_field);
    m_message = detailLabel(QString(), "accountPasswordDialog.message", this);
    m_message->hide();
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(this);
    m_confirm = buttons->addButton(localized("Onayla"), QDialogButtonBox::AcceptRole);
    m_confirm->setObjectName(QStringLiteral("accountPasswordDialog.confirm"));
    m_confirm->setDefault(true);
    QPushButton* cancel = buttons->addButton(localized("Vazgeç"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("accountPasswordDialog.cancel"));
    layout->addWidget(buttons);
    m_waitTicker = new QTimer(this);
    m_waitTicker->setTimerType(Qt::PreciseTimer);  // a coarse tick would show a second twice
    m_waitTicker->setInterval(kWaitTick);
    connect(m_waitTicker, &QTimer::timeout, this, &AccountPasswordDialog::tickWaiting);
    // Goes to submit() and not to accept(): confirming only starts a check, and the dialog is
    // accepted later, from showAnswer().
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountPasswordDialog::submit);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // `finished` comes for an accepted and for a cancelled dialog alike, so text typed but not
    // submitted is wiped in both cases.
    connect(this, &QDialog::finished, m_field, &SecurePasswordField::wipe);
    m_field->setFocus();
}

// Covers a dialog destroyed without having finished, for example along with its parent. The field
// is a child widget, deleted only after this body has run, so it can still be used here.
AccountPasswordDialog::~AccountPasswordDialog() { m_field->wipe(); }

void AccountPasswordDialog::submit() {
    // One check at a time, and none while the confirm button is off, as it is during a wait or
    // when passwords cannot be checked.
    if (m_checking || !m_confirm->isEnabled()) return;
    SecureBytes password = m_field->secret();
    // The secret has to be taken before this wipe. An empty one ends here without calling the
    // verifier, so it starts no check.
    m_field->wipe();
    if (password.isEmpty()) return;
    // Set before m_verify is called: if the answer came within that call, locking afterwards would
    // undo what showAnswer() had just released and leave the dialog stuck.
    m_checking = true;
    setInputEnabled(false);
    // The user can cancel while the check runs, and a dialog made by prompt() deletes itself on
    // closing. A late answer then finds a null pointer and is dropped.
    QPointer<AccountPasswordDialog> alive(this);
    m_verify(std::move(password), [alive](AccountPasswordAnswer answer) {
        if (alive) alive->showAnswer(answer);
    });
}

void AccountPasswordDialog::setInputEnabled(bool enabled) {
    m_confirm->setEnabled(enabled);
    m_field->setEnabled(enabled);
    // A widget loses the keyboard focus when it is disabled, so it is given back for the next try.
    if (enabled) m_field->setFocus();
}

void AccountPasswordDialog::showMessage(const QString& text) {
    m_message->setText(text);
    m_message->show();
}

void AccountPasswordDialog::showAnswer(const AccountPasswordAnswer& answer) {
    m_checking = false;
    switch (answer.verdict) {
        case AccountPasswordVerdict::accepted:
            setInputEnabled(true);
            accept();
            return;
        case AccountPasswordVerdict::unavailable:
            setInputEnabled(true);
            // Must follow setInputEnabled(true), which turns the button on. With it off, submit()
            // returns early, and the user can only leave the dialog.
            m_confirm->setEnabled(false);
            showMessage(localized("Hesap parolası bu sistemde denetlenemiyor."));
            return;
        case AccountPasswordVerdict::refused:
        // Both verdicts are handled by the wait they carry: a positive retryAfter starts the
        // countdown, and zero gives the ordinary message to try again.
        case AccountPasswordVerdict::tooManyAttempts:
            break;
    }
    // The refusal that used up the free attempts already carries the wait, as every later answer does.
    if (answer.retryAfter.count() > 0) {
        startWaiting(answer.retryAfter);
        return;
    }
    setInputEnabled(true);
    showMessage(localized("Parola yanlış. Yeniden deneyin."));
}

void AccountPasswordDialog::startWaiting(std::chrono::seconds wait) {
    // Nothing could be checked now: "Onayla" stays off until the wait is over. The field keeps the
    // keyboard, so that Return cannot reach another button, and may hold the next try meanwhile.
    setInputEnabled(true);
    m_confirm->setEnabled(false);
    // The end is kept as a point in time and the ticks are not counted, so a late or lost tick
    // cannot make the wait longer.
    m_waitEnds = m_clock() + wait;
    m_waitTicker->start();
    // Shows the first number at once; the timer's own first tick comes a second later.
    tickWaiting();
}

void AccountPasswordDialog::tickWaiting() {
    // Rounded up, so the message does not say 0 while time remains: 2.3 seconds left shows 3, and
    // 0.2 shows 1. The input opens only once the end is reached.
    const auto left = std::chrono::ceil<std::chrono::seconds>(m_waitEnds - m_clock());
    if (left.count() <= 0) {
        m_waitTicker->stop();
        setInputEnabled(true);
        showMessage(localized("Yeniden deneyebilirsiniz."));
        return;
    }
    showMessage(localizedCount("Çok fazla yanlış deneme. %d saniye sonra yeniden deneyin.", left.count(),
                               qint64(left.count())));
}

DeviceOwnerAuthenticator::AccountPasswordPrompt AccountPasswordDialog::prompt(std::function<QWidget*()> parent) {
    return [parent = std::move(parent)](const DeviceOwnerRequest& request,
                                        DeviceOwnerAuthenticator::AccountPasswordVerifier verify,
                                        std::function<void(bool)> done) {
        // `parent` is asked anew for each prompt. An empty function, or one returning null, gives
        // a dialog without a parent.
        auto* dialog = new AccountPasswordDialog(std::move(verify), request, parent ? parent() : nullptr);
        // Nothing here keeps the pointer, so the dialog has to delete itself; without a parent,
        // nothing else would.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        // Connected before the dialog opens. Only Accepted gives true, so cancelling or closing
        // the prompt reports false.
        connect(dialog, &QDialog::finished, dialog,
                [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
        // Returns without waiting for the user; the outcome arrives only through `done`.
        dialog->open();
    };
}

}  // namespace nuvra
