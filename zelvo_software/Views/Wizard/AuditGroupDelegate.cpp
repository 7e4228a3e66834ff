#include "Views/Wizard/AuditGroupDelegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace nuvra {

AuditGroupDelegate::AuditGroupDelegate(int actionRole, int countRole, QObject* parent)
    : QStyledItemDelegate(parent), m_actionRole(actionRole), m_countRole(countRole) {}

QString AuditGroupDelegate::shownLine(const QFontMetrics& metrics, const QString& action, const QString& count,
                                      int width) {
    const QString tail = QStringLiteral(" · ") + count;
    // A pixel spare: the advance is rounded, the drawn text is not.
    const int room = std::max(0, width - metrics.horizontalAdvance(tail) - 1);
    return metrics.elidedText(action, Qt::ElideRight, room) + tail;
}

void AuditGroupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString count = index.data(m_countRole).toString();
    if (count.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's own background and selection, then the two texts over it.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString action = index.data(m_actionRole).toString();
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    painter->save();
    painter->setFont(item.font);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(text, int(Qt::AlignLeft | Qt::AlignVCenter),
                      shownLine(QFontMetrics(item.font), action, count, text.width()));
    painter->restore();
}

}  // namespace nuvra
