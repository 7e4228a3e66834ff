#pragma once

// Small pictures made for a test with ImageMagick, libheif's heif-enc and exiftool, and the independent
// readings of scrubbed copies (exiftool's JSON, ImageMagick's decoded pixels).

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <map>
#include <ostream>

#include "support/QtPrinters.h"

namespace nuvra::test {

// Runs a program to its end; a test failure (and an empty result) when it cannot start or exits non-zero.
QByteArray toolOutput(const QString& program, const QStringList& arguments);

// A 32×24 gradient picture without any metadata, in the format of `path`'s extension (jpg, jpeg, png, tiff,
// heic; any case). A HEIF picture can only be given its ICC profile here (exiftool does not write one there).
void makePlainPicture(const QString& path, const QString& heifIccProfile = {});

// Copies `source` to `destination` with exiftool, writing the tags that `arguments` name.
void writeTags(const QString& source, const QString& destination, const QStringList& arguments);

// An ICC profile (RGB, sRGB primaries, linear tone curve): pixels under it look brighter once in sRGB.
QByteArray linearRgbProfile();

// exiftool's reading (-j -G1 -a) of each file, by path.
std::map<QString, QJsonObject> exiftoolReadings(const QStringList& paths);

// The tags of a reading that are metadata: anything but the file's structure, its JFIF and its orientation;
// the ICC profile's tags too when `countIccProfile`.
QStringList metadataTagsIn(const QJsonObject& reading, bool countIccProfile);

// The picture's pixels as 8-bit RGBA, decoded by ImageMagick (the first image of a multi-image file).
QByteArray decodedPixels(const QString& path);

}  // namespace nuvra::test
