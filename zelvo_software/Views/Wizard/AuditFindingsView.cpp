#include "Views/Wizard/AuditFindingsView.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace nuvra {

namespace {
enum Column { fileColumn, kindColumn, riskColumn, tagsColumn, columnCount };
// The names, kinds and risks are measured on the first rows only: thousands of findings would otherwise be
// measured on every layout.
constexpr int kMeasuredRows = 64;
// The tags keep at least a capsule's start in view, a sign that there is more to read in the tooltip.
constexpr int kLeastTagsWidth = 40;
}  // namespace

AuditFindingsView::AuditFindingsView(QWidget* parent) : QTreeView(parent) {
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
}

bool AuditFindingsView::viewportEvent(QEvent* event) {
    const bool handled = QTreeView::viewportEvent(event);
    if (event->type() == QEvent::Resize) fitColumns();
    return handled;
}

int AuditFindingsView::neededNameWidth() const {
    if (!model()) return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    int measured = 0;
    for (int group = 0; group < model()->rowCount() && measured < kMeasuredRows; ++group) {
        const QModelIndex parent = model()->index(group, fileColumn);
        for (int row = 0; row < model()->rowCount(parent) && measured < kMeasuredRows; ++row, ++measured) {
            const QModelIndex index = model()->index(row, fileColumn, parent);
            widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
    }
    // A file's row stands one step in from its group's.
    return widest + 2 * indentation();
}

void AuditFindingsView::fitColumns() {
    if (!model() || model()->columnCount() != columnCount) return;
    const int room = viewport()->width();
    const int kind = sizeHintForColumn(kindColumn);
    const int risk = sizeHintForColumn(riskColumn);
    const int names = std::min(neededNameWidth(), std::max(0, room - kind - risk - kLeastTagsWidth));
    const int tags = std::max(0, room - names - kind - risk);
    const int widths[] = {names, kind, risk, tags};
    for (int column = 0; column < columnCount; ++column)
        if (header()->sectionSize(column) != widths[column]) header()->resizeSection(column, widths[column]);
    // A group's sentence wraps to the new width: its row's height follows.
    if (room == m_fittedRoom) return;
    m_fittedRoom = room;
    scheduleDelayedItemsLayout();
}

}  // namespace nuvra
