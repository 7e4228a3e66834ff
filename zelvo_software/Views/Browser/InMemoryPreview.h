#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace nuvra {

// How a file is shown from memory, by the lower-cased extension of its name.
enum class InMemoryPreviewKind { picture, pdf, text, none };

// The most bytes of one file that are read into memory for a preview.
inline constexpr qint64 kInMemoryPreviewByteLimit = 16'777'216;

InMemoryPreviewKind inMemoryPreviewKind(QStringView name);

}  // namespace nuvra
