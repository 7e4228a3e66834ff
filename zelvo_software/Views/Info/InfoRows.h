#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

#include "Core/Date.h"
#include "Models/ArchiveItem.h"
#include "Models/ArchiveMetadata.h"

namespace nuvra {

// One row of an information card: a Turkish label key and the value as shown.
struct InfoRow {
    const char* label;
    QString value;
    bool isAlarming = false;     // drawn in red
    bool wrapsAnywhere = false;  // one long word (a hash): its lines break inside it

    friend bool operator==(const InfoRow& a, const InfoRow& b) {
        return QByteArrayView(a.label) == QByteArrayView(b.label) && a.value == b.value &&
               a.isAlarming == b.isAlarming && a.wrapsAnywhere == b.wrapsAnywhere;
    }
};

// The facts of one browser item: path, size, dates and, when recorded, its content hash.
QList<InfoRow> fileInfoRows(const ArchiveItem& item);
// "Klasör" or "Dosya".
const char* fileInfoKindLabel(const ArchiveItem& item);
// That kind as the information window shows it: one item's kind, in the table's entry for it.
QString fileInfoKindText(const ArchiveItem& item);

// The open vault's facts; `now` decides whether the expiry date is past (red).
QList<InfoRow> archiveInfoRows(const ArchiveMetadata& meta, bool isEncrypted, const std::optional<QString>& archivePath,
                               Date now);
// "v" and the format version.
QString archiveVersionBadge(const ArchiveMetadata& meta);
// The warning card is shown only for a warning that is set and not empty.
bool showsArchiveWarning(const std::optional<QString>& warningMessage);

}  // namespace nuvra
