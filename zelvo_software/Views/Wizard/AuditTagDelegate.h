#pragma once

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

namespace nuvra {

// The tags of a finding as a strip of capsules, each with its symbol before its text (the model gives
// the texts joined by " · " and the symbols in the tags role, in the same order). Where the cell is too
// narrow, the last capsule that has room is cut with "…" and the rest are left to the row's tooltip.
class AuditTagDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AuditTagDelegate(int tagsRole, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Capsule {
        QRect rect;
        QString text;  // as drawn: whole, or cut with "…"
        QString symbol;
    };
    // The capsules drawn in the cell, left to right.
    QList<Capsule> capsules(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    int m_tagsRole;
};

}  // namespace nuvra
