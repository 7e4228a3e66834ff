/*
 * Offers a secret as clipboard text together with a hint entry, and arms a one-shot timer that
 * clears it again if the text is unchanged.
 */
#include "Views/Wizard/SecretClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace nuvra {

namespace {
QByteArray digestOf(QByteArrayView utf8) { return QCryptographicHash::hash(utf8, QCryptographicHash::Sha256); }
}  // namespace

void copySecretToClipboard(QByteArrayView utf8, std::chrono::milliseconds lifetime) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(utf8));
    data->setData(QString::fromLatin1(kPasswordManagerHintType), QByteArray(kPasswordManagerHintValue));
    clipboard->clear();
    clipboard->setMimeData(data);
    const QByteArray digest = digestOf(utf8);
    // The application object is the timer's context, so no widget has to outlive the wait.
    QTimer::singleShot(lifetime, QCoreApplication::instance(), [digest] {
        QClipboard* board = QGuiApplication::clipboard();
        const QByteArray current = board->text().toUtf8();
        // Text copied since then has another digest and is left alone.
        if (!current.isEmpty() && digestOf(current) == digest) board->clear();
    });
}

}  // namespace nuvra
