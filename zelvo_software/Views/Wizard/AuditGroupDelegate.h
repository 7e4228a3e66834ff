#pragma once

#include <QStyledItemDelegate>

namespace nuvra {

// A group row of the audit findings: its planned action, cut at the end where the row is short, then its
// count of files, always whole. The other rows are drawn as the view draws them.
class AuditGroupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AuditGroupDelegate(int actionRole, int countRole, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The line a group row shows in `width`: the action, cut where needed, then " · " and the count.
    static QString shownLine(const QFontMetrics& metrics, const QString& action, const QString& count, int width);

private:
    int m_actionRole;
    int m_countRole;
};

}  // namespace nuvra
