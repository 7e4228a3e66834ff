#pragma once

#include <QByteArrayView>

namespace nuvra {

// Whether `bytes` are well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
// Used where bytes must never be repaired with replacement characters (passwords are keyed as given).
bool isValidUtf8(QByteArrayView bytes) noexcept;

}  // namespace nuvra
