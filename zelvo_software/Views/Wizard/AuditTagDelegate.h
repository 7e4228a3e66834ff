#pragma once

#include <QStyledItemDelegate>

namespace nuvra {

// The tags of a finding as a strip of capsules, each with its symbol before its text (the model gives
// the texts joined by " · " and the symbols in the tags role, in the same order).
class AuditTagDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AuditTagDelegate(int tagsRole, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_tagsRole;
};

}  // namespace nuvra
