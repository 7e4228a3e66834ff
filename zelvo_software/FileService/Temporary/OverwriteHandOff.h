#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <optional>

#include "FileService/Files/UniqueFd.h"

namespace nuvra {

// Where nuvra-finish-overwrite is: built beside this program, or installed (<prefix>/libexec/nuvra/).
QString finishOverwriteProgram();

// A nuvra-finish-overwrite started for one stop. It holds each file handed to it from then on and waits for this
// side's end: the end of this object, or of this process however it ends (a SIGKILL in the middle of the stop).
// Then, in a process of its own, it overwrites each file from where this side's own overwrite stopped (from the
// start, unless told), syncs it and lets go of it, which frees its blocks: a process's end waits for the last
// close of every file it holds, and freeing a large synced file's blocks takes about a second for 2 GiB.
class OverwriteFinisher {
public:
    // Started and answering (its parent waits only for that), or nothing when it could not be started: the
    // first time in a process, the log says so, naming where the program was looked for, and
    // takeUnstartedOverwriteFinisher() gives it. Never throws.
    static std::optional<OverwriteFinisher> start(const QString& program = finishOverwriteProgram()) noexcept;

    // Hands it the open file, before the file's name goes; the file's number in handing order, or nothing when
    // it could not be handed (the program gone). Never throws.
    std::optional<std::size_t> hold(int fd) noexcept;
    // Bytes [0, end) of file `index` are overwritten already: the program starts there.
    void overwrittenUpTo(std::size_t index, qint64 end) noexcept;
    // File `index` is not the program's to touch (its name could not be taken).
    void leave(std::size_t index) noexcept;

private:
    explicit OverwriteFinisher(UniqueFd socket) noexcept : m_socket(std::move(socket)) {}
    bool send(const QByteArray& message, int fd = -1) noexcept;

    UniqueFd m_socket;
    std::size_t m_held = 0;
};

// At a start: when `program` is not there to be started, it is noted as a hand-off that could not start it
// is, so that a stop while quitting, when nothing could be shown any more, is told at the next start.
void checkOverwriteFinisher(const QString& program = finishOverwriteProgram()) noexcept;
// Where the program was looked for, once a process: the first call after a hand-off could not start it
// (or checkOverwriteFinisher() found it missing) gives it, every other call nothing. The caller tells the
// user (unstartedOverwriteFinisherNotice()). Never throws.
std::optional<QString> takeUnstartedOverwriteFinisher() noexcept;
// The sentence that tells the user, in their language, naming where the program was looked for.
QString unstartedOverwriteFinisherNotice(const QString& program);

}  // namespace nuvra
