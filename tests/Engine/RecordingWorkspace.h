#pragma once

#include "Platform/WorkspaceServices.h"

namespace nuvra::testing {

// Notes what the engine asked of the desktop instead of doing it.
class RecordingWorkspace final : public WorkspaceServices {
public:
    void revealInFileManager(const QStringList& paths) override {
        revealed += paths;
        revealCalls.append(paths);
    }
    bool openWithDefaultApplication(const QString& path) override {
        opened.append(path);
        return true;
    }
    void copyPathToClipboard(const QString& path) override { copied.append(path); }

    QStringList revealed;         // every path shown, in order
    QList<QStringList> revealCalls;  // one list per call
    QStringList opened;
    QStringList copied;
};

}  // namespace nuvra::testing
