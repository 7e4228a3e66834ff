#include "Engine/Creation/CreationController.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {

CreationController::CreationController(ArchiveEngine& engine, QObject* parent) : QObject(parent), m_engine(engine) {
    m_compressionLevel = CompressionLevel::normal;
    m_argon2idSecurityMode = Argon2idSecurityMode::standard;
}

CreationController::~CreationController() = default;

void CreationController::forgetClosedVault() {
    setCarrierImageURL(std::nullopt);
    setSecureNotes(QString());
    setLatestMetadataAuditReport(std::nullopt);
}

}  // namespace nuvra
