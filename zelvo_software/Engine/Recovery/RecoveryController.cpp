#include "Engine/Recovery/RecoveryController.h"

#include "Engine/ArchiveEngine.h"

namespace nuvra {

RecoveryController::RecoveryController(ArchiveEngine& engine, QObject* parent) : QObject(parent), m_engine(engine) {}

RecoveryController::~RecoveryController() = default;

}  // namespace nuvra
