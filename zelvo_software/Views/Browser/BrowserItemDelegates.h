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

signals:
    void eyeClicked(const QModelIndex& index);

private:
    EyeRule m_showsEye;
};

// A grid card: symbol (and a chevron for folders), the name on up to two lines, the snippet, the date and
// the size, on a rounded card that the selection tints.
class BrowserCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int cardWidth = 150;
    static constexpr int cardHeight = 112;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace nuvra
