#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace nuvra {

// Words for a previewed file's bytes that are not drawn by the gallery's child: text, and failures.
namespace GalleryDecoding {

// How much of a text the gallery shows: the text view lays out what it holds on the window's thread, so
// a few megabytes on one line would hold that thread (and with it the lock) for minutes.
inline constexpr qsizetype kTextPreviewBytes = 256 * 1024;
inline constexpr qsizetype kTextPreviewLines = 5000;
inline constexpr qsizetype kTextPreviewLineLength = 1000;

// The text of `bytes` as UTF-8, else ISO Latin-1, within the limits above (a cut line ends in "…", a cut
// text in a note that it is shortened); bytes that read as no text give a placeholder.
QString textPreview(const QByteArray& bytes);
// What a failed read says, through the string table.
QString failureDescription(const std::exception_ptr& error);

}  // namespace GalleryDecoding

}  // namespace nuvra
