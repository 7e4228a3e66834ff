#pragma once

#include <QByteArray>

#include "Metadata/Pictures/PictureBytes.h"

namespace nuvra::pictures {

// The ICC profile of a PNG's iCCP chunk, inflated (bounded); empty when there is none or it is damaged.
QByteArray pngIccProfile(Bytes file);

// An iCCP chunk that carries `profile`.
QByteArray pngIccChunk(const QByteArray& profile);

// `png` with `chunks` inserted right after its IHDR chunk.
QByteArray withChunksAfterHeader(QByteArray png, const QByteArray& chunks);

}  // namespace nuvra::pictures
