#pragma once

#include <QObject>
#include <functional>

namespace nuvra {

class ArchiveEngine;

// Calls `refresh` whenever engine state that the browser's bars and badges show may have changed: the
// list, the search, the mode, the open vault and its working files.
void connectEngineRefresh(ArchiveEngine& engine, QObject* context, const std::function<void()>& refresh);

}  // namespace nuvra
