#pragma once

#include "Views/Centres/RecoveryRows.h"
#include "Views/Kit/CardRowModel.h"

namespace nuvra {

// The recovery centre's three lists as models of their pure rows: the queued jobs, the temporary
// files and the newest failed operations. The display role is the title, the accessible text reads
// the whole card, the delegates read the rows themselves.
class RecoveryJobListModel : public CardRowModel<RecoveryJobRow> {
public:
    explicit RecoveryJobListModel(QObject* parent = nullptr) : CardRowModel(&recoveryJobAccessibleText, parent) {}
};

class RecoveryArtifactListModel : public CardRowModel<RecoveryArtifactRow> {
public:
    explicit RecoveryArtifactListModel(QObject* parent = nullptr)
        : CardRowModel(&recoveryArtifactAccessibleText, parent) {}
};

class RecoveryFailureListModel : public CardRowModel<RecoveryFailureRow> {
public:
    explicit RecoveryFailureListModel(QObject* parent = nullptr)
        : CardRowModel(&recoveryFailureAccessibleText, parent) {}
};

}  // namespace nuvra
