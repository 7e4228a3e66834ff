#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace nuvra {

// Words for a previewed file's bytes that are not drawn by the gallery's child: text, and failures.
namespace GalleryDecoding {

// UTF-8, else ISO Latin-1, else a placeholder.
QString textPreview(const QByteArray& bytes);
// What a failed read says, through the string table.
QString failureDescription(const std::exception_ptr& error);

}  // namespace GalleryDecoding

}  // namespace nuvra
