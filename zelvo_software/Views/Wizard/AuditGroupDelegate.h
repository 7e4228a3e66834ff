#pragma once

#include <QStyledItemDelegate>

namespace nuvra {

// A group row of the audit findings: its planned action and its count of files, wrapped over as many lines
// as the row's width needs, so neither is cut. The other rows are drawn as the view draws them.
class AuditGroupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AuditGroupDelegate(int actionRole, int countRole, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The line a group row shows: the action, then " · " and the count.
    static QString shownLine(const QString& action, const QString& count);
    // The height the line takes wrapped to `width` in the font.
    static int wrappedHeight(const QFontMetrics& metrics, const QString& line, int width);

private:
    int m_actionRole;
    int m_countRole;
};

}  // namespace nuvra
