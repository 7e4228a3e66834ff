#pragma once

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

namespace nuvra {

// The tags of a finding as a strip of capsules, each with its symbol before its text (the model gives
// the texts joined by " · " and the symbols in the tags role, in the same order). Every capsule is whole;
// where the cell is too narrow for the strip, the strip scrolls sideways by the offset the findings view
// keeps for its row.
class AuditTagDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AuditTagDelegate(int tagsRole, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Capsule {
        QRect rect;
        QString text;
        QString symbol;
    };
    // The capsules drawn in the cell, left to right, moved left by the row's offset.
    QList<Capsule> capsules(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The whole strip's width, and its widest capsule's: the least a cell shows one tag whole in.
    int stripWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    int widestCapsule(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    int m_tagsRole;
};

}  // namespace nuvra
