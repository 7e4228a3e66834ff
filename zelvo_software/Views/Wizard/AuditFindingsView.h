#pragma once

#include <QHash>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <functional>

namespace nuvra {

// The audit's findings, their columns fitted to the view's width, never beyond it: the file names take the
// room they need first (cut in the middle where even that is short, the whole path in a tooltip), leaving
// the tags at least their widest capsule, then the kind and risk, and the tags take what is left. A group's
// row spans the width and wraps its sentence. A row's strip of tags scrolls sideways on its own, under a
// sideways wheel or a wheel with Shift held.
class AuditFindingsView : public QTreeView {
    Q_OBJECT
public:
    explicit AuditFindingsView(QWidget* parent = nullptr);

    // How far a row's strip of tags is scrolled, in pixels; `cell` is the row's tags cell.
    int tagsOffset(const QModelIndex& cell) const;
    // Scrolls the row's strip by whole capsules: forward (more than 0) shows the next capsule first, while
    // the strip runs on past the cell's end; back shows the one before first.
    void scrollTags(const QModelIndex& cell, int capsules);

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void fitColumns();
    int neededNameWidth() const;
    int leastTagsWidth() const;
    // The widest of `widthOf` over the first findings' cells in `column`.
    int widestMeasured(int column, const std::function<int(const QModelIndex&)>& widthOf) const;

    int m_fittedRoom = -1;
    QHash<QPersistentModelIndex, int> m_tagsOffsets;
};

}  // namespace nuvra
