#pragma once

#include <QDialog>
#include <optional>

#include "Models/ArchiveMetadata.h"

namespace nuvra {

// A summary of the open vault: its name and format version, the engine's warning when there is one,
// and a card of facts from its metadata. The main window presents it (in a popover-like window) while
// the engine's `archiveMetadata` is set; read-only, its only action closes it.
class ArchiveInfoView : public QDialog {
    Q_OBJECT

public:
    ArchiveInfoView(const ArchiveMetadata& meta, bool isEncrypted, const std::optional<QString>& archiveURL,
                    const std::optional<QString>& warningMessage, QWidget* parent = nullptr);
};

}  // namespace nuvra
