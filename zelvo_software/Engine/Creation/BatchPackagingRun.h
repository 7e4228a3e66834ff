#pragma once

// A batch creation as it began and as it goes: one request per root, the vaults made so far and their
// totals, and, should it fail, one recovery job and its secrets for all its roots.

#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/PackagingFailure.h"
#include "Engine/Creation/PackagingRunSettings.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Vault/Packaging/SingleVaultPackagingRequest.h"

namespace nuvra {

struct CreationController::BatchPackagingRun {
    QString outputDirectory;
    SecureBytes password;  // trimmed
    PackagingRunSettings settings;
    QStringList roots;

    VaultCreationRules::BatchInputSizes inputs;
    PackagingVerificationPlan plan = PackagingVerificationPlan::none;
    QStringList createdVaults;
    QList<PackagedVaultVerificationTarget> targets;
    qint64 itemCount = 0;
    qint64 inputSum = 0;
    qint64 outputSum = 0;
    QStringList keptWithMetadata;  // of every vault, by their paths in their vaults
    std::optional<QString> unstartedReader;  // the first vault's whose write could not start it
    bool readUnfenced = false;               // whether any vault's write read files unfenced

    std::shared_ptr<SingleVaultPackagingRequest> makeRequest(const QString& root) const {
        auto request = std::make_shared<SingleVaultPackagingRequest>();
        settings.fill(*request);
        request->roots = {root};
        request->destinationURL = outputDirectory + QLatin1Char('/') +
                                  VaultCreationRules::batchVaultFileName(root, settings.carrierImagePath);
        request->password = SecureBytes::copyOf(password.view());
        return request;
    }

    PackagingFailure failure(const std::optional<QString>& writtenVault) const {
        PackagingFailure failure;
        failure.isBatch = true;
        failure.cancelledTitle = "Toplu kasa işlemi iptal edildi";
        failure.failedTitle = "Toplu kasa işlemi başarısız";
        failure.alertTitle = "Toplu Kasa Hatası";
        failure.context = "toplu kasalar oluşturulurken";
        failure.recovery = settings.recovery(roots, {}, outputDirectory, writtenVault);
        failure.secrets.primaryPassword = SecureBytes::copyOf(password.view());
        return failure;
    }
};

}  // namespace nuvra
