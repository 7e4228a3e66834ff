#include "Views/Wizard/AuditFindingsView.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "Views/Wizard/AuditTagDelegate.h"

namespace nuvra {

namespace {
enum Column { fileColumn, kindColumn, riskColumn, tagsColumn, columnCount };
// The names, kinds and risks are measured on the first rows only: thousands of findings would otherwise be
// measured on every layout.
constexpr int kMeasuredRows = 64;
// A file's step in from its group: a narrow one leaves the tags a whole capsule beside half the view.
constexpr int kFileIndent = 10;
}  // namespace

AuditFindingsView::AuditFindingsView(QWidget* parent) : QTreeView(parent) {
    setTextElideMode(Qt::ElideMiddle);
    setIndentation(kFileIndent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
}

bool AuditFindingsView::viewportEvent(QEvent* event) {
    const bool handled = QTreeView::viewportEvent(event);
    if (event->type() == QEvent::Resize) fitColumns();
    return handled;
}

int AuditFindingsView::tagsOffset(const QModelIndex& cell) const {
    // Asked on every paint of a tags cell: no persistent index is made while no strip was scrolled.
    if (m_tagsOffsets.isEmpty()) return 0;
    return m_tagsOffsets.value(QPersistentModelIndex(cell.siblingAtColumn(tagsColumn)), 0);
}

void AuditFindingsView::scrollTags(const QModelIndex& cell, int capsules) {
    const QModelIndex tags = cell.siblingAtColumn(tagsColumn);
    const auto* delegate = qobject_cast<const AuditTagDelegate*>(itemDelegateForColumn(tagsColumn));
    if (!tags.isValid() || !delegate || capsules == 0) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(tags);
    // Where each capsule starts along the strip: the offsets that show one of them first.
    const QList<AuditTagDelegate::Capsule> unscrolled = delegate->capsulesAt(option, tags, 0);
    if (unscrolled.isEmpty()) return;
    std::vector<int> starts;
    for (const AuditTagDelegate::Capsule& capsule : unscrolled)
        starts.push_back(capsule.rect.left() - unscrolled.first().rect.left());
    // Each step shows the next capsule (or the one before) first, a tag coming whole into the cell; forward
    // stops once the last capsule shows.
    int offset = tagsOffset(tags);
    for (; capsules > 0 && !delegate->capsulesAt(option, tags, offset).last().shown; --capsules) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
        if (next == starts.end()) break;
        offset = *next;
    }
    for (; capsules < 0; ++capsules) {
        const auto at = std::lower_bound(starts.begin(), starts.end(), offset);
        offset = at == starts.begin() ? 0 : *std::prev(at);
    }
    if (offset == tagsOffset(tags)) return;
    m_tagsOffsets.insert(QPersistentModelIndex(tags), offset);
    viewport()->update(option.rect);
}

void AuditFindingsView::wheelEvent(QWheelEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    const QPoint delta = event->angleDelta();
    const int sideways = delta.x() != 0 ? delta.x() : (event->modifiers() & Qt::ShiftModifier ? delta.y() : 0);
    if (at.column() != tagsColumn || !at.parent().isValid() || sideways == 0) {
        QTreeView::wheelEvent(event);
        return;
    }
    // A notch away from the start (the wheel turned back, or a swipe to the left) shows the next capsule.
    scrollTags(at, sideways < 0 ? 1 : -1);
    event->accept();
}

int AuditFindingsView::widestMeasured(int column, const std::function<int(const QModelIndex&)>& widthOf) const {
    int widest = 0;
    int measured = 0;
    for (int group = 0; group < model()->rowCount() && measured < kMeasuredRows; ++group) {
        const QModelIndex parent = model()->index(group, fileColumn);
        for (int row = 0; row < model()->rowCount(parent) && measured < kMeasuredRows; ++row, ++measured)
            widest = std::max(widest, widthOf(model()->index(row, column, parent)));
    }
    return widest;
}

int AuditFindingsView::leastTagsWidth() const {
    const auto* delegate = qobject_cast<const AuditTagDelegate*>(itemDelegateForColumn(tagsColumn));
    if (!model() || !delegate) return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return widestMeasured(tagsColumn, [&](const QModelIndex& index) { return delegate->widestCapsule(option, index); });
}

int AuditFindingsView::neededNameWidth() const {
    if (!model()) return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int widest = widestMeasured(fileColumn, [&](const QModelIndex& index) {
        return itemDelegateForIndex(index)->sizeHint(option, index).width();
    });
    // A file's row stands one step in from its group's.
    return widest + 2 * indentation();
}

void AuditFindingsView::fitColumns() {
    if (!model() || model()->columnCount() != columnCount) return;
    const int room = viewport()->width();
    const int kind = sizeHintForColumn(kindColumn);
    const int risk = sizeHintForColumn(riskColumn);
    // The names give way to a whole tag only beyond half the view (a file's row stands two steps in).
    const int half = (room + 1) / 2 + 2 * indentation();
    const int names = std::min(neededNameWidth(), std::max(half, room - kind - risk - leastTagsWidth()));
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
