#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "Core/Date.h"
#include "Models/VaultHealthReport.h"

namespace nuvra {

// The certificate section's values derived from a health report: its identifier, a fingerprint of ten of
// the report's fields, and the level of verification it states. Pure functions of the report.
struct VerificationCertificate {
    static constexpr const char* identifierPrefix = "NVHC-";
    static constexpr const char* identifierVersionTag = "nuvra-health-v1";

    // The ten fields joined by "|": tag, name, created, checked, files, bytes, vault size, encryption,
    // volume, status (raw value). Absent values read "none".
    static QString identifierInput(const VaultHealthReport& report);
    // "NVHC-" and the first 8 bytes of the input's SHA-256 in upper-case hexadecimal (21 characters).
    static QString identifier(const VaultHealthReport& report);
    // The looked-up level text for the report's status and hidden-volume verification.
    static QString verificationLevelText(const VaultHealthReport& report);
    // Whole seconds since 1970 truncated toward zero; a date beyond the 64-bit range reads its nearest
    // end, and a date that is not a number reads 0.
    static QString epochSecondsText(Date date);
    // One "%02X" text per byte, in byte order.
    static QStringList hexByteStrings(QByteArrayView digest);
};

}  // namespace nuvra
