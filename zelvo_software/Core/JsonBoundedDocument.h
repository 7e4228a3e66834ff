#pragma once

#include <QByteArray>
#include <cstddef>

#include "Core/JsonCodec.h"

namespace nuvra::json {

// parse(), refusing with DecodeError a document of more than `maximumValues` values (each member, element,
// object and array counts one) before more are built: a few bytes of "{}," cost tens in memory.
Json parseBounded(const QByteArray& bytes, std::size_t maximumValues);

template <typename T>
T decodeBoundedDocument(const QByteArray& bytes, std::size_t maximumValues) {
    return Codec<T>::decode(parseBounded(bytes, maximumValues));
}

}  // namespace nuvra::json
