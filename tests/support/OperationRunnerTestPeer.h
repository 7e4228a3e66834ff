#pragma once

#include "Engine/Operations/OperationRunner.h"

namespace nuvra::testing {

// Reads what the runner keeps to itself, for tests that follow a task's life.
struct OperationRunnerTestPeer {
    // A task holds the slot (whether or not its operation still shows).
    static bool hasTask(const OperationRunner& runner) { return runner.m_task.isRunning(); }
};

}  // namespace nuvra::testing
