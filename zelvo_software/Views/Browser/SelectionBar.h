#pragma once

#include <QWidget>

#include "Models/ArchiveItem.h"
#include "Views/Browser/PreviewRouting.h"

class QHBoxLayout;

namespace nuvra {

// The row between the browser's header and its content while a vault is open and an item is selected:
// the item's name and kind, its badges and the buttons the mode allows. It only draws a state and tells
// the browser which button was pressed.
class SelectionBar : public QWidget {
    Q_OBJECT

public:
    explicit SelectionBar(QWidget* parent = nullptr);

    void present(const ArchiveItem& item, const SelectionBarState& state);

signals:
    void previewRequested();
    void extractAndOpenRequested();
    void exportRequested();

private:
    QHBoxLayout* m_row = nullptr;
};

}  // namespace nuvra
