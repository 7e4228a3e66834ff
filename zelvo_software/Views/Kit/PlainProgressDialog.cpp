/*
 * Swaps a progress dialog's own label for one fixed to plain text.
 */
#include "Views/Kit/PlainProgressDialog.h"

#include "Views/Kit/PlainLabel.h"

namespace nuvra {

PlainProgressDialog::PlainProgressDialog(QWidget* parent) : QProgressDialog(parent) {
    setLabel(makeTightPlainLabel(this));
}

}  // namespace nuvra
