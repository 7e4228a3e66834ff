#pragma once

#include <QPushButton>
#include <QString>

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
    // At most this many lines of detail; longer text is cut at the end of the last one, with "…".
    void setDetailLineLimit(int lines);

    QString title() const;
    QString detail() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitDetail();

    QLabel* m_symbol;
    ElidedLabel* m_title;
    QLabel* m_detail;
    QString m_detailText;   // whole, as given
    int m_detailLines = 0;  // none: no limit
};

}  // namespace nuvra
