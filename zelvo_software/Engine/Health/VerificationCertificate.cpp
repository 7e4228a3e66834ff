/*
 * Derives the certificate's identifier and its level text from a health report. For the
 * identifier, identifierInput() joins the chosen fields into one string, identifier() hashes it,
 * and hexByteStrings() spells the digest, of which the leading bytes are kept. No state is shared,
 * so equal fields give the same identifier on every call.
 */
#include "Engine/Health/VerificationCertificate.h"

#include <QCryptographicHash>

#include "Core/DateRange.h"
#include "Core/Localization.h"

namespace nuvra {

namespace {

constexpr int kIdentifierBytes = 8;

QString optionalSeconds(const std::optional<Date>& date) {
    return date ? VerificationCertificate::epochSecondsText(*date) : QStringLiteral("none");
}

}  // namespace

// Order, separator and spelling of the fields are all hashed, so changing any of them gives
// existing reports new identifiers. The check time is included: checking an unchanged vault again
// at a later second gives a new identifier. Path, compression and warning do not count.
QString VerificationCertificate::identifierInput(const VaultHealthReport& report) {
    const QStringList fields{
        QString::fromLatin1(identifierVersionTag),
        report.archiveName,
        optionalSeconds(report.createdAt),
        optionalSeconds(report.checkedAt),
        QString::number(report.fileCount),
        QString::number(report.totalSize),
        report.archiveSize ? QString::number(*report.archiveSize) : QStringLiteral("none"),
        report.isEncrypted ? QStringLiteral("encrypted") : QStringLiteral("plain"),
        report.isHiddenVolume ? QStringLiteral("hidden") : QStringLiteral("standard"),
        rawValue(report.verificationStatus),
    };
    return fields.join(QLatin1Char('|'));
}

QString VerificationCertificate::identifier(const VaultHealthReport& report) {
    const QByteArray digest = QCryptographicHash::hash(identifierInput(report).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(identifierPrefix) + hexByteStrings(digest).mid(0, kIdentifierBytes).join(QString());
}

// The switch has no default, so a compiler can warn about a newly added status; until it is
// handled, such a status reads as failed.
QString VerificationCertificate::verificationLevelText(const VaultHealthReport& report) {
    switch (report.verificationStatus) {
        case VaultVerificationStatus::notRun:
            return localized("Özet rapor; tam doğrulama yapılmadı");
        case VaultVerificationStatus::verified:
            return report.hiddenVolumeVerified ? localized("Tam içerik doğrulaması ve gizli bölüm doğrulaması")
                                               : localized("Tam içerik doğrulaması");
        case VaultVerificationStatus::failed:
            break;
    }
    return localized("Başarısız doğrulama");
}

QString VerificationCertificate::epochSecondsText(Date date) {
    return QString::number(clampedInt64(date.unixSeconds()));
}

QStringList VerificationCertificate::hexByteStrings(QByteArrayView digest) {
    QStringList texts;
    texts.reserve(digest.size());
    // The cast to unsigned char matters where char is signed: byte 0xA5 would otherwise widen to
    // FFFFFFA5 instead of A5. The width of 2 with zero fill turns 0x0A into "0A", so each byte
    // takes two characters.
    for (const char byte : digest)
        texts.append(
            QStringLiteral("%1").arg(uint(static_cast<unsigned char>(byte)), 2, 16, QLatin1Char('0')).toUpper());
    return texts;
}

}  // namespace nuvra
