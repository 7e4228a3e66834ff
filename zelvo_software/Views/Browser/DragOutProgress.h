#pragma once

#include "Views/Kit/PlainProgressDialog.h"

namespace nuvra {

// What shows while a file dragged out of the open vault is written for the application it was dropped
// on. Escape cancels it wherever this application's focus is, also while a drag is still running (the
// drag then ends too); so does its button. Both emit canceled().
class DragOutProgress : public PlainProgressDialog {
    Q_OBJECT

public:
    DragOutProgress(const QString& itemName, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace nuvra
