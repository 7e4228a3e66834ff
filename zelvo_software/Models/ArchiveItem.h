#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "Core/Date.h"

namespace nuvra {

// One file or folder as the application shows it: an entry of an opened vault or a staged file.
struct ArchiveItem {
    QString id;                         // always the same text as path
    QString path;                       // the manifest path, or the full path on disk for a staged file
    QString name;                       // the last path component
    std::optional<QString> parentPath;  // absent at a vault's top level and for staged files
    bool isDirectory = false;
    qint64 size = 0;
    Date createdAt;
    Date modifiedAt;
    QString hash;  // the manifest's hash; empty for staged files

    // The system symbol the browser shows for the item.
    QString iconName() const;
    // True for pictures, PDF and text, which the browser previews in memory.
    bool fileKind() const;

    // Texts compare by canonical equivalence, dates by exact value.
    friend bool operator==(const ArchiveItem& a, const ArchiveItem& b);
};

size_t qHash(const ArchiveItem& item, size_t seed = 0);

// The lower-cased text after the last dot of a name; empty when there is none.
QString lowercasedPathExtension(QStringView name);

}  // namespace nuvra
