#pragma once

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

namespace nuvra {

// The tags of a finding as a strip of capsules, each with its symbol before its text (the model gives
// the texts joined by " · " and the symbols in the tags role, in the same order). Every capsule drawn is
// whole: where the cell is too narrow for the strip, a capsule that does not fit is left out, a chevron at
// that end shows the strip runs on, and the strip scrolls sideways by the offset the findings view keeps
// for its row (the start of the capsule it shows first).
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
        bool shown = false;  // whole within the cell's room, so drawn
    };
    // The strip's capsules left to right, laid out at the row's offset.
    QList<Capsule> capsules(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The same at `offset`, the strip's length before the capsule shown first.
    QList<Capsule> capsulesAt(const QStyleOptionViewItem& option, const QModelIndex& index, int offset) const;
    // The whole strip's width, and the least a cell shows its widest tag whole in beside a chevron.
    int stripWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    int widestCapsule(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    struct Strip {
        QList<Capsule> capsules;
        bool runsOnBefore = false;  // a chevron at the start: capsules before the cell
        bool runsOnAfter = false;   // and at the end
    };
    Strip layOut(const QStyleOptionViewItem& option, const QModelIndex& index, int offset) const;

    int m_tagsRole;
};

}  // namespace nuvra
