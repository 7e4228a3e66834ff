#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace nuvra {

// A nameless file a stop abandoned: bytes [from, size) of it are not overwritten yet.
struct UnfinishedOverwrite {
    int fd = -1;
    qint64 from = 0;
    qint64 size = 0;
};

// Where nuvra-finish-overwrite is: built beside this program, or installed (<prefix>/libexec/nuvra/).
// handOverUnfinishedOverwrites() hands files to it, which overwrites the rest of each, syncs it and lets go of it in a
// process of its own. A process's end waits for the last close of every file it holds, and freeing a large
// synced file's blocks takes about a second for 2 GiB: handed over, the stop ends at its own bound. True
// when the program took them (the caller's descriptors then free nothing as they close); false when it
// could not be started, and nothing was handed over: the first time in a process, the log says so, naming
// where the program was looked for, and takeUnstartedOverwriteFinisher() gives it. Never throws.
QString finishOverwriteProgram();
bool handOverUnfinishedOverwrites(const std::vector<UnfinishedOverwrite>& files,
                                  const QString& program = finishOverwriteProgram()) noexcept;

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
