#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace nuvra {

// What a later launch asks of its files: opened as the window opens them (a vault is unlocked), or staged
// whatever they are ("nuvra --stage", the file manager's action).
enum class HandOver : char { open = 'O', stage = 'S' };

// The message in which a second launch hands its files to the running instance: "NVST", a version byte,
// the hand-over byte, the count as a big-endian 32-bit number, then each absolute path as a 32-bit length
// and its UTF-8 bytes. Counts and lengths are bounded before anything is read for them. A launch of the
// first version sends no hand-over byte and asks to open.
namespace StagedFilesMessage {

inline constexpr quint32 maximumCount = 10000;
inline constexpr quint32 maximumPathBytes = 4096;
inline constexpr qsizetype maximumMessageBytes = 1 << 20;

QByteArray encode(const QStringList& paths, HandOver handOver);

enum class Status { incomplete, complete, invalid };
struct Decoded {
    Status status = Status::incomplete;
    HandOver handOver = HandOver::open;
    QStringList paths;
};

// `bytes` as received so far: incomplete until the whole message is there; invalid for anything that
// is not such a message (bad header or hand-over, a bound exceeded, too long in all, a relative path, a NUL, bytes
// after the end).
Decoded decode(const QByteArray& bytes);

// The most bytes a valid message can take.
inline constexpr qsizetype maximumSize() { return maximumMessageBytes; }

}  // namespace StagedFilesMessage

}  // namespace nuvra
