#pragma once

#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Platform/KeychainSecretStore.h"

namespace nuvra {

// The keyring store the queue keeps its secrets in, for tests that look at or remove its items directly.
struct RecoveryJobQueueTestPeer {
    static const KeychainSecretStore& secureStore(const RecoveryJobQueue& queue) { return queue.m_secureStore; }
};

}  // namespace nuvra
