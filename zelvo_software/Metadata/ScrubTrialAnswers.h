#pragma once

#include <QString>
#include <functional>

namespace nuvra {

// The answers of scrub trials, by the state of the file each was given for: the audit runs again whenever
// the staged files or the mode change, and a picture's trial costs its decoding. A file changed since (its
// device, inode, size or times) is tried again. Safe to use from any thread.
class ScrubTrialAnswers {
public:
    // The answer remembered for the file as it is now under `question`, else `trial`'s, then remembered. A
    // file whose state cannot be read gets `trial`'s answer, not remembered.
    static bool answer(const QString& filePath, int question, const std::function<bool()>& trial);
};

}  // namespace nuvra
