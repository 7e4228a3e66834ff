#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <tuple>

#include "Core/Date.h"
#include "Models/VaultVerificationStatus.h"

namespace nuvra {

// The health summary of one vault, printed by the health panel, the health report and the
// verification certificate. In memory only.
struct VaultHealthReport {
    QUuid id;
    QString archiveName;
    std::optional<QString> archivePath;
    std::optional<Date> createdAt;
    std::optional<Date> checkedAt;  // absent until a health check has run
    qint64 fileCount = 0;           // files only, folders not counted
    qint64 totalSize = 0;           // bytes of those files
    std::optional<qint64> archiveSize;
    bool isEncrypted = false;
    bool isHiddenVolume = false;
    QString compression;  // display word of the compression level
    VaultVerificationStatus verificationStatus = VaultVerificationStatus::notRun;
    bool hiddenVolumeVerified = false;
    std::optional<QString> warningMessage;
    bool notesActive = false;

    // "12% kazanç" / "3% büyüdü" through the string table; nothing without a vault size or content.
    std::optional<QString> compressionRatioText() const;

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const {
        return std::tie(id, archiveName, archivePath, createdAt, checkedAt, fileCount, totalSize, archiveSize,
                        isEncrypted, isHiddenVolume, compression, verificationStatus, hiddenVolumeVerified,
                        warningMessage, notesActive);
    }
    friend bool operator==(const VaultHealthReport& a, const VaultHealthReport& b);
};

std::size_t qHash(const VaultHealthReport& report, std::size_t seed = 0);

}  // namespace nuvra
