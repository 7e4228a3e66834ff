#pragma once

// Helpers of the vault reading tests: real vaults written by the packaging worker at the cheapest
// Argon2id cost, a container without catalog written through the writing stages, and a look into
// the temporary root.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FileService/Files/FileHandle.h"
#include "FileService/TemporaryBaseFixture.h"
#include "Models/ArchiveError.h"
#include "Vault/Container/ContainerFileWriter.h"
#include "Vault/Container/HiddenContainerWriter.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/SecureBytes.h"
#include "Vault/VaultTestSupport.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/CatalogVaultWriter.h"

namespace nuvra::testing {

inline SecureBytes secret(const QString& password) { return SecureBytes::copyOf(password.toUtf8()); }

// Everything in a temporary root, names only.
inline QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The ArchiveError case that `action` throws, with other exceptions reported by type; "ok" when none.
template <typename Action>
std::string outcomeOf(Action&& action) {
    try {
        action();
    } catch (const ArchiveError& e) {
        return "ArchiveError " + std::to_string(e.position());
    } catch (const SystemError& e) {
        return (e.domain() + QLatin1Char(' ') + QString::number(e.code())).toStdString();
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "ok";
}

inline std::string archiveErrorName(ArchiveError::Code code) { return "ArchiveError " + std::to_string(int(code)); }

inline void writeVaultWithoutCatalog(const QString& path, const QByteArray& zip, const QString& password) {
    writeVaultWithCatalog(path, zip, password, std::nullopt);
}

// Writes `mainZip` as the main volume with `catalogJSON` as its catalog, and `hiddenZip` as the hidden
// volume of `hiddenPassword` after it, both through the writer's stages.
inline void writeVaultWithHiddenVolume(const QString& path, const QByteArray& mainZip, const QString& mainPassword,
                                       const QByteArray& catalogJSON, const QByteArray& hiddenZip,
                                       const QString& hiddenPassword) {
    const QByteArray hiddenSalt(CryptoService::saltLength, 'h');
    const ContainerKeys hiddenKeys = CryptoService::deriveContainerKeys(
        hiddenPassword, std::nullopt, CryptoService::formatVersion, hiddenSalt, kFastParameters);
    const QString hiddenPath = path + ".hidden";
    const HiddenContainerWriteResult hidden =
        HiddenContainerWriter::write(hiddenPath, CompressionLevel::max, hiddenSalt, hiddenKeys, kFastParameters,
                                     [&](const ContainerFileWriter::PieceConsumer& consume) {
                                         consume(hiddenZip);
                                         return catalogJSON;
                                     });
    // The outer container's fixed salt, as writeContainer writes it.
    const ContainerKeys mainKeys = CryptoService::deriveContainerKeys(
        mainPassword, std::nullopt, CryptoService::formatVersion, QByteArray(32, 's'), kFastParameters);
    writeContainer(path, mainKeys, {mainZip}, catalogJSON, {}, std::nullopt,
                   HiddenAnnouncement{hiddenPassword, hidden.containerLength});
    const QByteArray whole = readFile(path) + readFile(hiddenPath);
    writeFile(path, whole);
    QFile::remove(hiddenPath);
}

}  // namespace nuvra::testing
