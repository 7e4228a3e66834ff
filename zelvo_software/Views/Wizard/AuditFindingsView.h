#pragma once

#include <QTreeView>

namespace nuvra {

// The audit's findings, their columns fitted to the view's width, never beyond it: the file names take the
// room they need first (cut in the middle where even that is short, the whole path in a tooltip), then the
// kind and risk, and the tags take what is left. A group's row spans the width and wraps its sentence.
class AuditFindingsView : public QTreeView {
    Q_OBJECT
public:
    explicit AuditFindingsView(QWidget* parent = nullptr);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void fitColumns();
    int neededNameWidth() const;

    int m_fittedRoom = -1;
};

}  // namespace nuvra
