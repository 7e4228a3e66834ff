/*
 * Covers its parent with a nearly opaque screen that offers two ways out of an inactivity lock.
 * Unlocking asks the session to authenticate the device's owner, and the reply comes back to
 * deviceOwnerReplied, which lifts the lock only on success. Closing the vault needs no
 * authentication, because it ends with the vault locked. The cover does not hide itself: it only
 * changes the session's state and calls the countdown reset it was given.
 */
#include "Views/Main/InactivityLockCover.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/Localization.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/LargeButton.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/SymbolMap.h"

namespace nuvra {

namespace {
constexpr double kBackdropOpacity = 0.97;
}

InactivityLockCover::InactivityLockCover(SessionController& session, std::function<void()> restartCountdown,
                                         QWidget* parent)
    : QWidget(parent), m_session(session), m_restartCountdown(std::move(restartCountdown)) {
    setObjectName(QStringLiteral("lockCover"));
    setFocusPolicy(Qt::StrongFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(40, 40, 40, 40);
    stack->setSpacing(28);
    stack->addStretch(1);

    auto* badge = makeTightPlainLabel(this);
    badge->setFixedSize(100, 100);
    badge->setAlignment(Qt::AlignCenter);
    // A radius of half the fixed 100-pixel side makes the badge a circle. HexArgb keeps the 0.12
    // alpha in the colour's name; the default format would drop it.
    badge->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 50px;")
                             .arg(withOpacity(kitColor(ColorRole::accent), 0.12).name(QColor::HexArgb)));
    badge->setPixmap(SymbolMap::pixmap(QStringLiteral("lock.shield.fill"), 56, kitColor(ColorRole::accent)));
    stack->addWidget(badge, 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* title =
        makePlainLabel(localized("Güvenlik Kilidi Devrede"), TextStyle::largeTitle, std::nullopt, {.bold = true}, this);
    texts->addWidget(title, 0, Qt::AlignHCenter);
    auto* message = makePlainLabel(localized("Hareketsizlik nedeniyle kasanız otomatik olarak kilitlendi."), this);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    setTextStyle(message, TextStyle::callout);
    setTextColorRole(message, ColorRole::secondaryText);
    texts->addWidget(message);
    stack->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->addStretch(1);
    m_unlock = new LargeButton(localized("Hesap Parolasıyla Aç"), this);
    m_unlock->setObjectName(QStringLiteral("lock.unlock"));
    m_unlock->setDefault(true);
    m_unlock->setAutoDefault(true);
    auto* close = new LargeButton(localized("Kasayı Kapat"), this);
    close->setObjectName(QStringLiteral("lock.closeVault"));
    // With auto-default on, Return would press this button whenever it had the focus, and close
    // the vault.
    close->setAutoDefault(false);
    buttons->addWidget(m_unlock);
    buttons->addWidget(close);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    stack->addStretch(1);

    connect(m_unlock, &QPushButton::clicked, this, &InactivityLockCover::unlockWithDeviceOwner);
    connect(close, &QPushButton::clicked, this, &InactivityLockCover::closeVault);
}

void InactivityLockCover::unlockWithDeviceOwner() {
    // A fresh request per press; the reply may come after the cover is gone.
    QPointer<InactivityLockCover> self(this);
    m_session.evaluateDeviceOwnerAuthentication([self](bool success) {
        if (self) self->deviceOwnerReplied(success);
    });
}

void InactivityLockCover::deviceOwnerReplied(bool success) {
    // A failed or refused confirmation changes nothing: the lock stands and the button can be
    // pressed again.
    if (!success) return;
    m_session.clearInactivityLock();
    // Runs after the lock is cleared, so the countdown starts anew for an unlocked vault. An empty
    // function is allowed and skipped.
    if (m_restartCountdown) m_restartCountdown();
}

void InactivityLockCover::closeVault() {
    // The inactivity lock is cleared first, so it does not outlast the vault it was set for. The
    // countdown is not restarted here.
    m_session.clearInactivityLock();
    m_session.lockVault();
}

void InactivityLockCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(kitColor(ColorRole::windowBackground, palette()), kBackdropOpacity));
}

void InactivityLockCover::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        unlockWithDeviceOwner();
        return;
    }
    // Other keys, and Return with a modifier such as Ctrl, get the default handling.
    QWidget::keyPressEvent(event);
}

void InactivityLockCover::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to the unlock button each time the cover shows, so typing no longer reaches the
    // widget that had it before.
    m_unlock->setFocus(Qt::OtherFocusReason);
}

}  // namespace nuvra
