#pragma once

// A zlib stream of `text`, as PNG's compressed chunks hold one.

#include <zlib.h>

#include <QByteArray>

namespace nuvra::test {

inline QByteArray deflated(const QByteArray& text) {
    uLongf size = compressBound(uLong(text.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              uLong(text.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

}  // namespace nuvra::test
