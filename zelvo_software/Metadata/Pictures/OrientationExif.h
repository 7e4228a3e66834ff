#pragma once

#include <QByteArray>

namespace nuvra::pictures {

// The smallest Exif block that records only an orientation (2 to 8): a big-endian TIFF header and one
// directory with the one entry. Our detection finds no label in it, so a scrubbed picture keeps its
// orientation and nothing else.
QByteArray orientationOnlyExif(int orientation);

}  // namespace nuvra::pictures
