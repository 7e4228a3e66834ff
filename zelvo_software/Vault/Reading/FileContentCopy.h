#pragma once

#include <QString>
#include <QtGlobal>

namespace nuvra {

// The piece size of the copies that finish a vault or an export: large enough for few system calls,
// small enough for a prompt cancellation.
inline constexpr qint64 kFileCopyPieceSize = 4 * 1024 * 1024;

// Appends everything from the current position of `from` to the current position of `to`, in pieces of
// at most `pieceSize` with a cancellation test before each; the kernel copies where it can
// (copy_file_range), plain reads and writes elsewhere. Returns the bytes copied. Throws SystemError and
// TaskCancelled.
quint64 copyFileContent(int from, int to, qint64 pieceSize);

// The same from a file opened by path (links followed, as for any file the user picked).
quint64 copyFileContent(const QString& sourcePath, int to, qint64 pieceSize);

}  // namespace nuvra
