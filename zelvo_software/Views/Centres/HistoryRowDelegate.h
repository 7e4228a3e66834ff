#pragma once

#include <QRect>

#include "Views/Kit/CardRowDelegate.h"

namespace nuvra {

// Where the parts of a history row go inside its card: the symbol, the title and how long ago on the
// top line; the message and the path, each wrapped at words, under it.
struct HistoryRowLayout {
    QRect symbol;
    QRect title;
    QRect time;
    QRect message;
    QRect path;  // empty for an entry without one
};

// Paints a row of HistoryListModel as the history card: its symbol in the entry's tint, the bold title
// (cut with an ellipsis only when the line is too narrow), the time, the message and the path.
class HistoryRowDelegate : public CardRowDelegate {
    Q_OBJECT
public:
    explicit HistoryRowDelegate(QObject* parent = nullptr);

    static HistoryRowLayout layoutRow(const QModelIndex& index, const QRect& content);

protected:
    int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const override;
    void paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QRect& content) const override;
};

}  // namespace nuvra
