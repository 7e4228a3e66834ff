#pragma once

// An engine with a real vault open in it: the vault packed by a worker at the cheapest Argon2id cost,
// opened by the worker, and its state put into the engine as the opening flow leaves it (with or without a
// decrypted working archive). Also a gate that holds the engine's verification worker, so a test can act
// while a health check waits its turn.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "Engine/Creation/CreationController.h"
#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "FileService/FileService.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "support/WorkerGate.h"
#include "Vault/Crypto/CryptoService.h"
#include "Vault/VaultAccessContext.h"
#include "Vault/VaultTestSupport.h"
#include "support/CreationControllerTestPeer.h"
#include "support/OpenVaultControllerTestPeer.h"

namespace nuvra::testing {

class OpenedVaultFixture : public EngineFixture {
protected:
    static constexpr const char* kPassword = "ana şifre";

    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder() + "/Belgeler/alt"));
        writeFile(folder() + "/Belgeler/not.txt", QByteArray("merhaba dünya\n").repeated(300));
        // Random bytes stay as they are in the ZIP (deflate stores them), so a test can find and flip one.
        writeFile(folder() + "/Belgeler/alt/veri.bin", CryptoService::randomBytes(200'000));
    }

    static void writeFile(const QString& path, QByteArrayView bytes) { testsupport::writeFile(path, bytes); }

    QString vaultPath() const { return folder() + "/Kasa.nv"; }

    QString pack() {
        SingleVaultPackagingRequest r;
        r.roots = {folder() + "/Belgeler"};
        r.destinationURL = vaultPath();
        r.password = SecureBytes::copyOf(QByteArray(kPassword));
        r.notes = "güvenli not";
        r.compression = CompressionLevel::fast;
        r.argon2idParameters = kFastParameters;
        return m_worker.packageSingleVault(r);
    }

    // Opens `vault` in `engine` as the opening flow does; with `workingArchive` the volume is decrypted too
    // and its copy becomes the engine's working archive.
    void openInEngine(ArchiveEngine& engine, const QString& vault, bool workingArchive) {
        const SecureBytes password = SecureBytes::copyOf(QByteArray(kPassword));
        const BackgroundPreviewResult opened = m_worker.openVault(vault, password, std::nullopt);
        std::optional<QString> decrypted = opened.decryptedArchiveURL;
        if (workingArchive && !decrypted) {
            decrypted = FileService::temporaryFileURL("preview-materialized", "zip");
            m_worker.decryptMainVolume(vault, password, std::nullopt, *decrypted);
        }
        if (!workingArchive && decrypted) {
            FileService::securelyRemoveItem(*decrypted);
            decrypted.reset();
        }
        QList<ArchiveItem> items;
        for (const ArchiveEntryManifest& entry : opened.manifest.entries) {
            ArchiveItem item;
            item.id = item.path = entry.path;
            item.name = entry.path.section('/', -1);
            if (entry.path.contains('/')) item.parentPath = entry.path.section('/', 0, -2);
            item.isDirectory = entry.isDirectory;
            item.size = entry.size;
            item.createdAt = entry.createdAt;
            item.modifiedAt = entry.modifiedAt;
            item.hash = entry.hash;
            items.append(item);
        }
        OpenVaultControllerTestPeer::setIsPreviewMode(engine.openVault(), true);
        OpenVaultControllerTestPeer::setActiveArchiveURL(engine.openVault(), std::optional<QString>(vault));
        OpenVaultControllerTestPeer::setArchiveMetadata(engine.openVault(), opened.metadata);
        OpenVaultControllerTestPeer::setLoadedArchiveName(engine.openVault(), QFileInfo(vault).fileName());
        OpenVaultControllerTestPeer::setIsArchiveEncrypted(engine.openVault(), true);
        nuvra::testing::CreationControllerTestPeer::setSecureNotes(engine.creation(), opened.secureNotes);
        OpenVaultControllerTestPeer::setIsHiddenVolumeActive(engine.openVault(), opened.isHiddenVolume);
        engine.openVault().setPreviewItems(items);
        engine.openVault().setActiveDecryptedArchive(decrypted);
        engine.openVault().setActiveArchiveRecoveryContext(
            VaultAccessContext{vault, std::nullopt, SecureBytes::copyOf(password.view())});
    }

    // Items named "preview-materialized-…" in the temporary root.
    static QStringList ownCopies() {
        return QDir(FileService::temporaryRoot()).entryList({"preview-materialized-*"}, QDir::Files);
    }

    using WorkerGate = testing::WorkerGate;

    // Blocks, without running the event loop, until every job queued so far on `worker` has run.
    static void drain(ArchiveBackgroundWorker& worker) {
        worker.run(CancellationToken(), [] {}).waitForFinished();
    }

    ArchiveBackgroundWorker m_worker;
};

}  // namespace nuvra::testing
