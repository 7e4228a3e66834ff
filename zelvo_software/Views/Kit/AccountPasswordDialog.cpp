#include "Views/Kit/AccountPasswordDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/SecurePasswordField.h"

namespace nuvra {

namespace {
// Wide enough for the explanation on two lines and a long password.
constexpr int kFieldWidth = 340;
}  // namespace

AccountPasswordDialog::AccountPasswordDialog(DeviceOwnerAuthenticator::AccountPasswordVerifier verify, QWidget* parent)
    : QDialog(parent), m_verify(std::move(verify)) {
    setObjectName(QStringLiteral("accountPasswordDialog"));
    const QString title = localized("Kimliğinizi Doğrulayın");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    // Sized to its texts, also when a message comes: a session without polkit's agent often has no window
    // manager to resize the prompt, nor a title bar to say what it is for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("accountPasswordDialog.heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* explanation = new QLabel(localized("Devam etmek için bu bilgisayardaki hesabınızın parolasını girin."), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    // Whose password: the one this application runs as, the only one PAM checks here.
    const QString accountName = AccountPasswordCheck::currentAccountName();
    auto* account = new QLabel(localizedFormat("Hesap: %@", accountName), this);
    account->setObjectName(QStringLiteral("accountPasswordDialog.account"));
    account->setVisible(!accountName.isEmpty());
    layout->addWidget(account);
    m_field = new SecurePasswordField(this);
    m_field->setObjectName(QStringLiteral("accountPasswordDialog.password"));
    m_field->setPlaceholderText(localized("Hesap parolası"));
    m_field->setMinimumWidth(kFieldWidth);
    layout->addWidget(m_field);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("accountPasswordDialog.message"));
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(this);
    m_confirm = buttons->addButton(localized("Onayla"), QDialogButtonBox::AcceptRole);
    m_confirm->setObjectName(QStringLiteral("accountPasswordDialog.confirm"));
    m_confirm->setDefault(true);
    QPushButton* cancel = buttons->addButton(localized("Vazgeç"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("accountPasswordDialog.cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountPasswordDialog::submit);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::finished, m_field, &SecurePasswordField::wipe);
    m_field->setFocus();
}

AccountPasswordDialog::~AccountPasswordDialog() { m_field->wipe(); }

void AccountPasswordDialog::submit() {
    if (m_checking) return;
    SecureBytes password = m_field->secret();
    m_field->wipe();
    if (password.isEmpty()) return;
    m_checking = true;
    m_confirm->setEnabled(false);
    m_field->setEnabled(false);
    QPointer<AccountPasswordDialog> alive(this);
    m_verify(std::move(password), [alive](AccountPasswordAnswer answer) {
        if (alive) alive->showAnswer(answer);
    });
}

void AccountPasswordDialog::showAnswer(const AccountPasswordAnswer& answer) {
    m_checking = false;
    m_confirm->setEnabled(true);
    m_field->setEnabled(true);
    m_field->setFocus();
    switch (answer.verdict) {
        case AccountPasswordVerdict::accepted:
            accept();
            return;
        case AccountPasswordVerdict::refused:
            m_message->setText(localized("Parola yanlış. Yeniden deneyin."));
            break;
        case AccountPasswordVerdict::tooManyAttempts:
            m_message->setText(localizedCount("Çok fazla yanlış deneme. %d saniye sonra yeniden deneyin.",
                                              answer.retryAfter.count(), qint64(answer.retryAfter.count())));
            break;
        case AccountPasswordVerdict::unavailable:
            m_message->setText(localized("Hesap parolası bu sistemde denetlenemiyor."));
            m_confirm->setEnabled(false);
            break;
    }
    m_message->show();
}

DeviceOwnerAuthenticator::AccountPasswordPrompt AccountPasswordDialog::prompt(std::function<QWidget*()> parent) {
    return [parent = std::move(parent)](DeviceOwnerAuthenticator::AccountPasswordVerifier verify,
                                        std::function<void(bool)> done) {
        auto* dialog = new AccountPasswordDialog(std::move(verify), parent ? parent() : nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        connect(dialog, &QDialog::finished, dialog,
                [done = std::move(done)](int result) { done(result == QDialog::Accepted); });
        dialog->open();
    };
}

}  // namespace nuvra
