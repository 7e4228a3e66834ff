/*
 * Maps a path to a picture format by its name alone, without opening the file.
 */
#include "Metadata/Pictures/PictureFormat.h"

#include <QFileInfo>

namespace nuvra::pictures {

std::optional<PictureFormat> pictureFormatForPath(const QString& path) {
    // suffix() takes what follows the last dot, so "a.png.JPG" counts as jpeg.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"jpg" || extension == u"jpeg") return PictureFormat::jpeg;
    if (extension == u"png") return PictureFormat::png;
    if (extension == u"tiff") return PictureFormat::tiff;
    if (extension == u"heic") return PictureFormat::heic;
    return std::nullopt;
}

}  // namespace nuvra::pictures
