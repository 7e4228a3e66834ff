#pragma once

#include <QPushButton>

class QLabel;

namespace nuvra {
class ElidedLabel;
}

namespace nuvra {

// A flat button of two lines, leading-aligned: a symbol and a title above a secondary detail line.
// The whole row reacts to clicks; the labels only draw.
class SidebarRowButton : public QPushButton {
    Q_OBJECT
public:
    explicit SidebarRowButton(QWidget* parent = nullptr);

    void setSymbol(const QIcon& icon);
    void setTitle(const QString& title);
    void setDetail(const QString& detail);
    // At most this many lines of detail; longer text is cut at the last one.
    void setDetailLineLimit(int lines);

    QString title() const;
    QString detail() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel* m_symbol;
    ElidedLabel* m_title;
    QLabel* m_detail;
};

}  // namespace nuvra
