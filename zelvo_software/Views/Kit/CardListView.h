#pragma once

#include <QListView>

class QScrollArea;

namespace nuvra {

// A list whose rows are cards painted by a CardRowDelegate, so thousands of rows cost no widget each.
// It sits on the window's background like the scrolling column it replaces, scrolls by pixel and
// measures its rows again when its width changes (their texts wrap). Keyboard first: the arrows move
// the current row, which shows a focus ring; Return triggers it without closing the sheet; the menu
// key opens its menu at the row. Placed in a scrolling column it can take its rows' height instead.
class CardListView : public QListView {
    Q_OBJECT
public:
    explicit CardListView(QWidget* parent = nullptr);

    // Inside a scrolling column: no scroll bar of its own, as tall as its rows, which stay painted.
    void setFitsContents(bool fits);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A left click on a row (outside the targets its delegate answers itself), or Return on the current row.
    void rowTriggered(const QModelIndex& index);
    // A row's menu, at the mouse or (from the keyboard) at the row.
    void rowMenuRequested(const QModelIndex& index, const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // The scrolling column the list sits in, if any.
    QScrollArea* enclosingColumn() const;

    bool m_fitsContents = false;
    int m_fittedHeight = -1;
    QPersistentModelIndex m_pressed;
};

}  // namespace nuvra
