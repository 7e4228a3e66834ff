#pragma once

#include <QtGlobal>

#include "Engine/TaskHandle.h"

namespace nuvra {

// What a flow carries across an await: its task and the open vault it began with (the runner's
// generation counter, raised by every opening that is applied and every closing).
struct FlowStamp {
    TaskHandle task;
    quint64 vaultGeneration = 0;
};

}  // namespace nuvra
