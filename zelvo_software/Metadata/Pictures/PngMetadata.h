#pragma once

#include <QByteArray>
#include <optional>

#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureCopy.h"
#include "Metadata/Pictures/PictureFindings.h"

namespace nuvra::pictures {

// What a PNG file's chunks carry, and unreadable when they do not run to the end chunk. Never throws.
PictureFindings pngFindings(Bytes file);

// The same PNG without metadata, every kept chunk copied byte for byte: the chunks that drawing needs stay
// (the ICC profile only when `keepIccProfile`), an orientation other than 1 is kept in a new eXIf chunk of
// that one field, and bytes after IEND are dropped. Nothing when the file is malformed.
std::optional<PictureCopy> filterPng(Bytes file, bool keepIccProfile);

}  // namespace nuvra::pictures
