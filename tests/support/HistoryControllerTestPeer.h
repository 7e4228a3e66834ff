#pragma once

#include <QList>

#include "Engine/Desktop/HistoryController.h"

namespace nuvra {

// Puts the lists a test starts from in place, through the controller's own writers (nothing is stored).
struct HistoryControllerTestPeer {
    static void setRecentVaults(HistoryController& c, const QList<RecentVault>& value) { c.setRecentVaults(value); }
    static void setOperationHistory(HistoryController& c, const QList<OperationHistoryEntry>& value) {
        c.setOperationHistory(value);
    }
};

}  // namespace nuvra
