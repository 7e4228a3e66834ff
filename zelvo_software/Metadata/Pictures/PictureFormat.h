#pragma once

#include <QString>
#include <optional>

namespace nuvra::pictures {

// The picture types this layer reads and scrubs, decided by the lower-cased extension alone.
enum class PictureFormat { jpeg, png, tiff, heic };

// jpg/jpeg, png, tiff and heic in any case; nothing for any other extension (jpe, tif and heif included).
std::optional<PictureFormat> pictureFormatForPath(const QString& path);

}  // namespace nuvra::pictures
