#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

#include "Vault/Container/ContainerKeys.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/Container/LocatedHeader.h"
#include "Vault/SecureBytes.h"
#include "Vault/VaultReadStatistics.h"

namespace nuvra {

class FileHandle;
class SystemError;

// Turns one volume of a vault back into its ZIP stream on disk, in one pass that feeds every record
// to the container's MAC before it is opened and compares the trailer at the end.
//
// Contract: when any of these throws, the output may already hold the plaintext of the records read
// so far; the caller removes it securely and never uses an output whose call did not return.
class VolumeDecryptor {
public:
    // Locates the header, derives the keys from the password (UTF-8 bytes) and the key file, decrypts.
    // Throws the search's failures, passwordRequired (unencrypted header, invalid or no password and no
    // key file), keyfileInvalid, the derivation's failures, the file system's errors and the record
    // reader's failures, where a box that does not open (wrong password or key file, damage) or is too
    // short is ArchiveError::invalidArchiveState.
    static CryptoService::ParsedHeader decryptMainVolume(const QString& vaultPath, const SecureBytes& password,
                                                         const std::optional<QString>& keyfilePath,
                                                         const QString& outputPath,
                                                         VaultReadStatistics* statistics = nullptr);
    // The same once the header is located and its keys derived.
    static void decryptMainVolume(const QString& vaultPath, const LocatedHeader& located, const ContainerKeys& keys,
                                  const QString& outputPath, VaultReadStatistics* statistics = nullptr);

    // Opens the outer descriptor with the hidden password and decrypts the hidden container. Throws
    // invalidHeader (unencrypted outer or hidden header), invalidPasswordConfiguration (the password
    // opens no hidden volume; no output is created), invalidArchiveState (layout, empty probe, wrong key
    // or damage), the parser's and the file system's errors.
    static void decryptHiddenVolume(const QString& vaultPath, const SecureBytes& password, const QString& outputPath,
                                    VaultReadStatistics* statistics = nullptr);
    // The same once the descriptor has been opened to `location`.
    static void decryptHiddenVolume(const QString& vaultPath, const CryptoService::HiddenVolumeLocation& location,
                                    const SecureBytes& password, const QString& outputPath,
                                    VaultReadStatistics* statistics = nullptr);

    // The record reader: creates `outputPath` (0600, replacing a file there), feeds `headerData`, every
    // record and the catalog box to the MAC, writes each record's plaintext, compares the trailer and
    // syncs. Throws invalidArchiveState (bad tiling, short reads, catalog box over 16 MiB, trailer
    // mismatch), the cipher's size and authentication errors, cancellation and the file system's errors.
    static void decryptPayload(FileHandle& input, QByteArrayView headerData, quint64 payloadOffset,
                               quint64 payloadLength, const CryptoService::ParsedHeader& header,
                               QByteArrayView encryptionKey, QByteArrayView macKey, const QString& outputPath,
                               VaultReadStatistics* statistics = nullptr);

    // True for the cipher's failures that a wrong key or a damaged box produce.
    static bool isWrongKeyOrDamage(const SystemError& error);
};

}  // namespace nuvra
