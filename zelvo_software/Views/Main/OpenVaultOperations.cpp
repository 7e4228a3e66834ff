#include "Views/Main/OpenVaultOperations.h"

#include "Core/Localization.h"
#include "Engine/ArchiveEngine.h"

namespace nuvra {

namespace {
// Whole-vault export and comparison are not engine operations yet: say so rather than seem to work.
constexpr const char* kUnavailable = NUVRA_TEXT("Bu işlem bu sürümde henüz kullanılamıyor.");
}  // namespace

OpenVaultOperations engineOpenVaultOperations(ArchiveEngine& engine) {
    ArchiveEngine* e = &engine;
    OpenVaultOperations operations;
    operations.exportAllContents = [e](const QString&) {
        if (!e->refuseWhileBusy(QStringLiteral("Tümünü Çıkart")))
            e->presentAlert(QStringLiteral("Tümünü Çıkart"), QString::fromUtf8(kUnavailable));
    };
    operations.compareVaults = [e](const QString&, SecureBytes password, std::optional<QString>) {
        password.wipe();
        if (!e->refuseWhileBusy(QStringLiteral("Kasa Karşılaştır")))
            e->presentAlert(QStringLiteral("Kasa Karşılaştır"), QString::fromUtf8(kUnavailable));
    };
    operations.exportVerificationCertificate = [e](const QString& destination) {
        e->exportVerificationCertificate(destination);
    };
    return operations;
}

}  // namespace nuvra
