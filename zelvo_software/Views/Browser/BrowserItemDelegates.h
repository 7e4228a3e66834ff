#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace nuvra {

// The table's name cell: the item's symbol, its name cut in the middle, the search snippet below it and,
// on the one row that allows it, the "eye" preview button.
class BrowserNameDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using EyeRule = std::function<bool(const QModelIndex&)>;
    explicit BrowserNameDelegate(EyeRule showsEye, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    static QRect eyeRect(const QRect& cell);
    // Where the row's item symbol is drawn.
    static QRect symbolRect(const QRect& cell);

signals:
    void eyeClicked(const QModelIndex& index);

private:
    EyeRule m_showsEye;
};

}  // namespace nuvra
