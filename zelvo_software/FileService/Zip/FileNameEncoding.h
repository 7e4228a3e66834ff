#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvra {

// File names are bytes; the rest of the program holds them as text. Only a name that is valid UTF-8
// comes back as the same bytes, so only such a name can be packed, listed or looked up again.
struct FileNameEncoding {
    // The name as text when it is valid UTF-8; nothing otherwise.
    static std::optional<QString> decoded(const QByteArray& name);
    // The name for messages: valid UTF-8 as it is, every other byte (and the backslash) escaped as
    // "\xff" (and "\\").
    static QString escaped(const QByteArray& name);
};

}  // namespace nuvra
