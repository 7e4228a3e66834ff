#pragma once

#include <QString>

#include "Models/ArchiveError.h"

namespace nuvra {

// A chosen item that is neither a file nor a folder: a link, a pipe, a socket, a device. It stays the
// ArchiveError case such items have always been refused with, so callers still catch that; what the item is
// comes along for the message a person reads.
class UnsupportedSourceItem : public ArchiveError {
public:
    enum class Kind { link, danglingLink, linkLoop, pipe, socket, device, other };

    explicit UnsupportedSourceItem(Kind kind) noexcept : ArchiveError(invalidArchiveState), m_kind(kind) {}
    Kind kind() const noexcept { return m_kind; }

    // Throws about `path`, having looked at what it is.
    [[noreturn]] static void refuse(const QString& path);

private:
    Kind m_kind;
};

}  // namespace nuvra
