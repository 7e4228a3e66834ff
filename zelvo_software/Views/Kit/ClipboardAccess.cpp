/*
 * Reads and writes the application's clipboard, naming the Clipboard mode in each call so that the
 * selection is left alone.
 */
#include "Views/Kit/ClipboardAccess.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace nuvra {

void SystemClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); }

QString SystemClipboard::text() const { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

void SystemClipboard::setSecretText(const QString& text) {
    // Text and hint go in one object, so they are offered together; the clipboard takes ownership
    // of it.
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(kPasswordManagerHintMime), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

bool SystemClipboard::clearIfHolding(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only an exact match is cleared, so whatever was copied since stays.
    if (clipboard->text(QClipboard::Clipboard) != text) return false;
    clipboard->clear(QClipboard::Clipboard);
    return true;
}

}  // namespace nuvra
