#pragma once

#include <QByteArrayView>
#include <QString>

namespace nuvra {

// Lower-case hexadecimal text of a digest, two digits per byte in digest order.
QString hexString(QByteArrayView digest);

}  // namespace nuvra
