#pragma once

#include <QDialog>

#include "Models/ArchiveItem.h"

namespace nuvra {

// The facts of one browser item (a staged file or folder, or an item of the open vault): its name and
// kind, path, size, dates and content hash. The browser presents it for the item whose "Bilgi" entry
// was chosen; read-only, its only action closes it.
class FileInfoView : public QDialog {
    Q_OBJECT

public:
    explicit FileInfoView(const ArchiveItem& item, QWidget* parent = nullptr);

    // As high as its rows need at its fixed width, wrapped values included.
    QSize sizeHint() const override;
};

}  // namespace nuvra
