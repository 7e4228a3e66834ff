#include "Metadata/Pictures/OrientationExif.h"

namespace nuvra::pictures {

QByteArray orientationOnlyExif(int orientation) {
    const char block[] = {
        'M',  'M',  0, 42, 0, 0, 0, 8,                              // header, directory at 8
        0,    1,                                                    // one entry
        0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, char(orientation), 0, 0,  // Orientation, SHORT, 1
        0,    0,    0, 0,                                           // no next directory
    };
    return QByteArray(block, sizeof block);
}

}  // namespace nuvra::pictures
