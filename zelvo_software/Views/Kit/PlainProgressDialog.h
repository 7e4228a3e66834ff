#pragma once

#include <QProgressDialog>

namespace nuvra {

// A progress dialog whose label shows its text as it is: QProgressDialog's own label reads a text that
// looks like markup as rich text. The windows make their progress dialogs here (scripts/boundaries.py).
class PlainProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    explicit PlainProgressDialog(QWidget* parent);
};

}  // namespace nuvra
