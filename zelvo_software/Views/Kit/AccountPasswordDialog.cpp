#include "Views/Kit/AccountPasswordDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Views/Kit/SecurePasswordField.h"

namespace nuvra {

AccountPasswordDialog::AccountPasswordDialog(DeviceOwnerAuthenticator::AccountPasswordVerifier verify, QWidget* parent)
    : QDialog(parent), m_verify(std::move(verify)) {
    setObjectName(QStringLiteral("accountPasswordDialog"));
    setWindowTitle(localized("Kimliğinizi Doğrulayın"));
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(localized("Devam etmek için bu bilgisayardaki hesabınızın parolasını girin."), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    m_field = new SecurePasswordField(this);
    m_field->setObjectName(QStringLiteral("accountPasswordDialog.password"));
    m_field->setPlaceholderText(localized("Hesap parolası"));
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
