/*
 * Forwards file lists received from other launches to the creation controller's staging.
 */
#include "Engine/FileManagerHandOver.h"

#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Platform/SingleInstanceChannel.h"

namespace nuvra {

void acceptFileManagerHandOver(SingleInstanceChannel& channel, ArchiveEngine& engine) {
    // The engine is the connection's context object, so Qt drops the connection with it and the
    // captured reference is not used afterwards.
    QObject::connect(&channel, &SingleInstanceChannel::filesReceived, &engine,
                     [&engine](const QStringList& paths, HandOver handOver) {
                         if (handOver == HandOver::stage && !paths.isEmpty())
                             engine.creation().stageHandedOverItems(paths);
                     });
}

}  // namespace nuvra
