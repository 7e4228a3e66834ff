#include "Engine/EngineLog.h"

#include <QByteArray>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace nuvra {

// Warnings and failures by default: its ordinary events (a clean-up, a vault closed) are for a log reader
// who asks for them (QT_LOGGING_RULES="com.zelvosoftware.archive.ArchiveEngine.info=true").
Q_LOGGING_CATEGORY(lcArchiveEngine, "com.zelvosoftware.archive.ArchiveEngine", QtWarningMsg)

namespace {

const QByteArray& processKey() {
    static const QByteArray key = [] {
        QByteArray bytes(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    return key;
}

}  // namespace

QString privateValue(const QString& value) {
    const QByteArray mac = QMessageAuthenticationCode::hash(value.toUtf8(), processKey(), QCryptographicHash::Sha256);
    return QLatin1Char('#') + QString::fromLatin1(mac.left(8).toHex());
}

}  // namespace nuvra
