#pragma once

#include <QPoint>
#include <QSize>

#include "Views/Centres/RecoveryCenterState.h"

class QPainter;
class QPalette;

namespace nuvra {

// A recovery row's badge as painted: its looked-up text in caption-bold of the tint on a capsule of
// the tint's faint wash. Shared by the job and failure rows.
QSize recoveryBadgeSize(const RecoveryBadge& badge);
void paintRecoveryBadge(QPainter& painter, const QPoint& topLeft, const RecoveryBadge& badge, const QPalette& palette);

}  // namespace nuvra
