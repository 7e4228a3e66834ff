#pragma once

#include <QString>
#include <string>

#include "Models/ArchiveError.h"

namespace nuvra {

// An ArchiveError about one item, which it names (a path, with bytes that are not text escaped), so
// that the message can point the user at it. Handled as its code wherever an ArchiveError is.
class ArchiveItemError : public ArchiveError {
public:
    ArchiveItemError(Code code, QString item)
        : ArchiveError(code),
          m_item(std::move(item)),
          m_what(std::string(descriptionKey()) + ": " + m_item.toStdString()) {}

    const QString& item() const noexcept { return m_item; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_item;
    std::string m_what;
};

}  // namespace nuvra
