/*
 * Spells digest bytes as hexadecimal text, so 0x0A becomes "0a".
 */
#include "Models/HexString.h"

#include <QByteArray>

namespace nuvra {

QString hexString(QByteArrayView digest) { return QString::fromLatin1(digest.toByteArray().toHex()); }

}  // namespace nuvra
