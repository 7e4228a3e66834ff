#pragma once

#include <QString>
#include <QtGlobal>

namespace nuvra {

// One vault of a batch waiting for its background verification: where the packaging worker actually
// wrote it (maybe a numbered sibling of the requested name), the size of the root it was made from
// (0 when not measured) and its file size right after writing (0 when unreadable).
struct PackagedVaultVerificationTarget {
    QString archiveURL;
    qint64 inputBytes = 0;
    qint64 outputBytes = 0;
};

}  // namespace nuvra
