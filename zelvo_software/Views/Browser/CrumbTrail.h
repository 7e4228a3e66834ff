#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace nuvra {

// The path bar's crumbs: "Kök", then each folder of the path behind a chevron. They take the width the
// row gives them; where it is short the crumbs narrow their padding, then the folders nearest the root give
// way, one "…" standing where they were, and the current folder's name is cut last, past a readable length.
// The root and the current folder always show.
class CrumbTrail : public QWidget {
    Q_OBJECT
public:
    explicit CrumbTrail(QWidget* parent = nullptr);

    void setComponents(const QStringList& components);
    // "Kök" first, then one crumb for every folder of the path, shown or not.
    QList<QToolButton*> crumbs() const;
    // The "…" that stands for the folders that gave way; hidden when every folder shows.
    QToolButton* ellipsis() const { return m_ellipsis; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rootPicked();
    void componentPicked(qsizetype index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    QLabel* makeChevron();
    // `crowded`: with the narrow padding a short row gives each crumb.
    int widthShowing(qsizetype firstShown, bool crowded) const;
    int crumbWidth(qsizetype index, bool crowded) const;

    QToolButton* m_root;
    QToolButton* m_ellipsis;
    QLabel* m_ellipsisChevron;
    QStringList m_components;
    QList<QToolButton*> m_crumbs;  // one for each component
    QList<QLabel*> m_chevrons;     // the one before each component's crumb
};

}  // namespace nuvra
