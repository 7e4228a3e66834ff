#pragma once

#include <QList>
#include <QRect>

#include "Views/Kit/CardRowDelegate.h"

namespace nuvra {

// Where the parts of a record row go inside its card: the verification symbol, the title and how long
// ago on the top line; the badges in a line under it (the next line when they do not fit); the path.
struct PerformanceRecordLayout {
    QRect symbol;
    QRect title;
    QRect time;
    QList<QRect> badges;
    QRect path;  // empty for a record without one
};

// Paints a row of PerformanceRecordListModel as the record card did, on the column's own margins.
class PerformanceRecordDelegate : public CardRowDelegate {
    Q_OBJECT
public:
    explicit PerformanceRecordDelegate(QObject* parent = nullptr);

    static PerformanceRecordLayout layoutRow(const QModelIndex& index, const QRect& content);

protected:
    int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const override;
    void paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QRect& content) const override;
};

}  // namespace nuvra
