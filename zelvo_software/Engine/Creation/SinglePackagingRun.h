#pragma once

// A single-vault creation as it began: its request and, should it fail, its recovery job and secrets.

#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/PackagingFailure.h"
#include "Engine/Creation/PackagingRunSettings.h"
#include "Vault/Packaging/SingleVaultPackagingRequest.h"

namespace nuvra {

// What the operation took when it began; later changes do not reach it.
struct CreationController::SinglePackagingRun {
    QString destination;
    SecureBytes password;        // as given
    SecureBytes hiddenPassword;  // trimmed; empty: no hidden volume
    PackagingRunSettings settings;
    QStringList roots;
    QStringList hiddenRoots;
    QString notes;
    // The vault's input as its packing counted it (`VaultWriteStatistics::fileBytes`): this job's own files
    // as they went in, the notes not counted, as its verification and any later check count them. Never
    // the staging list's figures, which may describe other files by the time a replay packs.
    qint64 packedBytes = 0;
    // The files it holds, likewise (`VaultWriteStatistics::heldFileCount`): hidden items staged without a
    // hidden password are not written, and a folder counts by its files.
    qint64 packedFiles = 0;
    QStringList keptWithMetadata;  // what the packaging worker reports
    std::optional<QString> unstartedReader;  // likewise
    bool readUnfenced = false;               // likewise

    // What the verification plan weighs: the packed files and the notes.
    qint64 weighedBytes() const { return packedBytes + notes.toUtf8().size(); }

    std::shared_ptr<SingleVaultPackagingRequest> makeRequest() const {
        auto request = std::make_shared<SingleVaultPackagingRequest>();
        settings.fill(*request);
        request->roots = roots;
        request->hiddenRoots = hiddenRoots;
        request->notes = notes;
        request->destinationURL = destination;
        request->password = SecureBytes::copyOf(password.view());
        request->hiddenPassword = SecureBytes::copyOf(hiddenPassword.view());
        return request;
    }

    PackagingFailure failure(const std::optional<QString>& writtenVault) const {
        PackagingFailure failure;
        failure.cancelledTitle = "Kasa oluşturma iptal edildi";
        failure.failedTitle = "Kasa oluşturulamadı";
        failure.alertTitle = "İşlem Hatası";
        failure.context = "kasa oluşturulurken";
        failure.recovery = settings.recovery(roots, hiddenRoots, destination, writtenVault);
        // All three are kept, empty ones included.
        failure.secrets.primaryPassword = SecureBytes::copyOf(password.view());
        failure.secrets.secondaryPassword = SecureBytes::copyOf(hiddenPassword.view());
        failure.secrets.secureNotes = SecureBytes::copyOf(notes.toUtf8());
        return failure;
    }
};

}  // namespace nuvra
