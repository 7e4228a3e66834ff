/*
 * Looks up a yes-or-no answer in a process-wide map keyed by the file's stat fields plus the
 * question number, and runs the caller's trial only on a miss. One mutex guards the map, held for
 * the lookup and again for the insertion, but not during the trial.
 */
#include "Metadata/ScrubTrialAnswers.h"

#include <sys/stat.h>

#include <QFile>
#include <map>
#include <mutex>
#include <tuple>

namespace nuvra {

namespace {

// Enough for every file of a large staging; past it the answers start again from none.
constexpr size_t kMaximumAnswers = 16384;

using FileState = std::tuple<dev_t, ino_t, off_t, time_t, long, time_t, long, int>;

std::mutex answersLock;
std::map<FileState, bool>& answers() {
    static std::map<FileState, bool> remembered;
    return remembered;
}

}  // namespace

bool ScrubTrialAnswers::answer(const QString& filePath, int question, const std::function<bool()>& trial) {
    struct stat status {};
    if (::stat(QFile::encodeName(filePath).constData(), &status) != 0) return trial();
    const FileState state{status.st_dev,          status.st_ino,         status.st_size,         status.st_mtim.tv_sec,
                          status.st_mtim.tv_nsec, status.st_ctim.tv_sec, status.st_ctim.tv_nsec, question};
    {
        const std::lock_guard lock(answersLock);
        if (const auto found = answers().find(state); found != answers().end()) return found->second;
    }
    // Runs unlocked, so a slow trial holds up no other thread. Two threads may both try the same
    // state; emplace then keeps the first answer stored.
    const bool answered = trial();
    const std::lock_guard lock(answersLock);
    if (answers().size() >= kMaximumAnswers) answers().clear();
    answers().emplace(state, answered);
    return answered;
}

}  // namespace nuvra
