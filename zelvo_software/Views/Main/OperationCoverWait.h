#pragma once

#include <QObject>
#include <functional>
#include <vector>

namespace nuvra {

class OperationRunner;
class RecoveryController;

// What must not come up in front of a running operation's cover, where it would hide the cover's cancel or
// be refused at its last step: a foreground operation covers the window while it runs, and the recovery
// queue's run from its start to its end, between its jobs too (the next job's cover would come over it).
// What waits comes up in the order it came, once neither runs.
class OperationCoverWait : public QObject {
    Q_OBJECT
public:
    OperationCoverWait(OperationRunner& runner, RecoveryController& recovery, QObject* parent = nullptr);

    bool isCovered() const;
    // Runs `show` now when nothing covers the window, else once the cover has gone for good.
    void whenUncovered(std::function<void()> show);

signals:
    // The cover came or went, as isCovered() tells it.
    void coveredChanged(bool covered);
    // The cover went and what waited for it came up (or nothing waited).
    void uncovered();

private:
    void followCover();
    void tellCover();
    void showWhatWaited();

    OperationRunner& m_runner;
    RecoveryController& m_recovery;
    std::vector<std::function<void()>> m_waiting;
    bool m_wasCovered = false;
    bool m_toldCovered = false;
};

}  // namespace nuvra
