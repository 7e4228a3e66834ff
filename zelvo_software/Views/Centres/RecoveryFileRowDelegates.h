#pragma once

#include <QRect>

#include "Views/Kit/CardRowDelegate.h"

namespace nuvra {

// Where the parts of a temporary file's row go: the symbol, the name over the full path, "Göster".
struct RecoveryArtifactLayout {
    QRect symbol;
    QRect name;
    QRect path;
    QRect reveal;
};

// Where the parts of a failed operation's row go: the symbol, the title and the failed badge; the
// message; the date and, with a file, "İlgili Dosyayı Göster".
struct RecoveryFailureLayout {
    QRect symbol;
    QRect title;
    QRect badge;
    QRect message;
    QRect date;
    QRect reveal;  // empty without a file
};

// The recovery rows that point at a file, painted as their cards were; a click on the row's button
// reveals the file, the rest of the card does nothing.
class RecoveryFileRowDelegate : public CardRowDelegate {
    Q_OBJECT
public:
    bool clickAt(const QModelIndex& index, const QRect& rowRect, const QPoint& pos) override;
    virtual QRect revealRect(const QModelIndex& index, const QRect& rowRect) const = 0;

signals:
    void revealClicked(const QModelIndex& index);

protected:
    RecoveryFileRowDelegate(CardRowInsets insets, QWidget* view);
    QStyleOptionViewItem viewOption() const;

private:
    QWidget* m_view;
};

class RecoveryArtifactDelegate : public RecoveryFileRowDelegate {
    Q_OBJECT
public:
    explicit RecoveryArtifactDelegate(QWidget* view);
    RecoveryArtifactLayout layoutRow(const QStyleOptionViewItem& option, const QModelIndex& index,
                                     const QRect& content) const;
    QRect revealRect(const QModelIndex& index, const QRect& rowRect) const override;

protected:
    int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const override;
    void paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QRect& content) const override;
};

class RecoveryFailureDelegate : public RecoveryFileRowDelegate {
    Q_OBJECT
public:
    explicit RecoveryFailureDelegate(QWidget* view);
    RecoveryFailureLayout layoutRow(const QStyleOptionViewItem& option, const QModelIndex& index,
                                    const QRect& content) const;
    QRect revealRect(const QModelIndex& index, const QRect& rowRect) const override;

protected:
    int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index, int width) const override;
    void paintContent(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QRect& content) const override;
};

}  // namespace nuvra
