#include "Views/Main/OperationCoverWait.h"

#include <utility>

#include "Engine/Operations/OperationRunner.h"
#include "Engine/Recovery/RecoveryController.h"

namespace nuvra {

OperationCoverWait::OperationCoverWait(OperationRunner& runner, RecoveryController& recovery, QObject* parent)
    : QObject(parent), m_runner(runner), m_recovery(recovery), m_wasCovered(isCovered()), m_toldCovered(m_wasCovered) {
    for (auto changed :
         {&RecoveryController::isRecoveryQueueRunningChanged, &RecoveryController::activeRecoveryJobIDChanged}) {
        connect(&recovery, changed, this, &OperationCoverWait::tellCover);
        connect(&recovery, changed, this, &OperationCoverWait::followCover);
    }
    connect(&runner, &OperationRunner::isBusyChanged, this, &OperationCoverWait::tellCover);
    connect(&runner, &OperationRunner::isBusyChanged, this, &OperationCoverWait::followCover);
}

void OperationCoverWait::tellCover() {
    const bool covered = isCovered();
    if (covered != std::exchange(m_toldCovered, covered)) emit coveredChanged(covered);
}

bool OperationCoverWait::isCovered() const {
    // The runner's busy rule, and the recovery queue's run between its jobs too.
    return m_runner.isBusy() || m_recovery.isRecoveryRunUnderway();
}

void OperationCoverWait::whenUncovered(std::function<void()> show) {
    if (!isCovered()) return show();
    m_wasCovered = true;
    m_waiting.push_back(std::move(show));
}

void OperationCoverWait::followCover() {
    if (isCovered()) {
        m_wasCovered = true;
        return;
    }
    // At once, as the cover goes: an operation's own alert, told as it ends, comes with its end.
    if (std::exchange(m_wasCovered, false)) showWhatWaited();
}

void OperationCoverWait::showWhatWaited() {
    // What comes up may start an operation of its own: the rest waits for that one too.
    while (!m_waiting.empty() && !isCovered()) {
        std::function<void()> show = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        show();
    }
    if (isCovered()) {
        m_wasCovered = true;
        return;
    }
    emit uncovered();
}

}  // namespace nuvra
