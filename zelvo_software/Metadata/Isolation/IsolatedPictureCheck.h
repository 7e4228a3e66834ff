#pragma once

#include <QString>
#include <QtGlobal>

#include "Metadata/Pictures/PictureDecodeCheck.h"

namespace nuvra {

// Whether the JPEG or PNG file at `path` holds a whole picture, decoded in the child that reads pictures
// (the key-holding process decodes nothing from outside). A child that dies, is killed by its limits or
// overruns its time on the file answers `broken`; the job's cancellation ends the child (TaskCancelled).
pictures::DecodeCheck checkPictureDecodingIsolated(const QString& path);

}  // namespace nuvra
