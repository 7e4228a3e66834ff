#pragma once

#include "Views/Centres/PerformanceRecordRow.h"
#include "Views/Kit/CardRowModel.h"

namespace nuvra {

// The performance records' rows for their list view; the display role is the title, the accessible
// text reads the whole card, the delegate reads the row itself.
class PerformanceRecordListModel : public CardRowModel<PerformanceRecordRow> {
public:
    explicit PerformanceRecordListModel(QObject* parent = nullptr)
        : CardRowModel(&performanceRecordAccessibleText, parent) {}
};

}  // namespace nuvra
