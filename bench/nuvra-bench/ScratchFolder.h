#pragma once

#include <QString>

namespace nuvra::bench {

// A throwaway folder of the run's own in the system's temporary folder (TMPDIR), removed with it: the engine a
// command runs keeps its settings, history and queue there, never in the user's.
class ScratchFolder {
public:
    // Throws SystemError about the temporary folder (PlaceFailureMessages::systemTemporaryDomain, the errno)
    // when no folder can be made in it.
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString filePath(const QString& name) const { return m_path + u'/' + name; }

private:
    QString m_path;
};

}  // namespace nuvra::bench
