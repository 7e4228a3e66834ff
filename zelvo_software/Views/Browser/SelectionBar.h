#pragma once

#include <QWidget>

#include "Models/ArchiveItem.h"
#include "Views/Browser/PreviewRouting.h"

class QHBoxLayout;
class QPushButton;

namespace nuvra {

// The row between the browser's header and its content while a vault is open and an item is selected:
// the item's name and kind, its badges and the buttons the mode allows. It only draws a state and tells
// the browser which button was pressed. The buttons keep their place at the right end whatever the width.
// Where the band is narrow the name is cut first; where the badges would still not show whole, the buttons
// show their symbols alone (their titles as tooltips).
class SelectionBar : public QWidget {
    Q_OBJECT

public:
    explicit SelectionBar(QWidget* parent = nullptr);

    void present(const ArchiveItem& item, const SelectionBarState& state);

signals:
    void previewRequested();
    void extractAndOpenRequested();
    void exportRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitButtons();

    QHBoxLayout* m_info = nullptr;     // name and badges: they scroll when the band is narrow
    QHBoxLayout* m_buttons = nullptr;  // pinned at the right: always in reach
    struct TitledButton {
        QPushButton* button;
        QString title;
        int titledWidth;
    };
    QList<TitledButton> m_titled;
};

}  // namespace nuvra
