#pragma once

#include <QWidget>

#include "Models/ArchiveItem.h"
#include "Views/Browser/PreviewRouting.h"

class QGridLayout;
class QHBoxLayout;
class QScrollArea;

namespace nuvra {

class PaddedButton;
class Pill;

// The row between the browser's header and its content while a vault is open and an item is selected:
// the item's name and kind, its badges and the buttons the mode allows. It only draws a state and tells
// the browser which button was pressed. The buttons keep their place at the right end whatever the width.
// Where the band is narrow the buttons first put their titles under their symbols, keeping the name whole;
// narrower, the name is cut, then the badges take two lines; where even that does not fit the buttons show
// their symbols alone (their titles as tooltips).
class SelectionBar : public QWidget {
    Q_OBJECT

public:
    explicit SelectionBar(QWidget* parent = nullptr);

    void present(const ArchiveItem& item, const SelectionBarState& state);

signals:
    void previewRequested();
    void extractAndOpenRequested();
    void exportRequested();
    // The height the bar's content needs changed (its badges took two lines, a larger font): the band
    // showing it follows.
    void heightChanged(int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitButtons();
    void placeBadges(bool twoLines);
    int badgesWidth(bool twoLines) const;

    QHBoxLayout* m_info = nullptr;     // name and badges: they scroll when the band is narrow
    QHBoxLayout* m_buttons = nullptr;  // pinned at the right: always in reach
    QScrollArea* m_infoArea = nullptr;
    QWidget* m_nameBlock = nullptr;
    QWidget* m_caption = nullptr;  // "Seçili dosya" over the name
    QWidget* m_name = nullptr;
    QGridLayout* m_badges = nullptr;
    QList<Pill*> m_badgeList;
    struct TitledButton {
        PaddedButton* button;
        QString title;
    };
    QList<TitledButton> m_titled;
    int m_toldHeight = -1;
};

}  // namespace nuvra
