/*
 * Implements a cancellation flag shared between copies of a token, and a per-thread current token
 * that a scope swaps in and restores.
 */
#include "Core/CancellationToken.h"

#include <algorithm>
#include <optional>

namespace nuvra {

namespace {
thread_local std::optional<CancellationToken> t_current;
}  // namespace

void CancellationToken::cancel() const noexcept {
    // The time goes first, so whoever sees the flag finds it; a later cancel keeps the first time.
    std::chrono::steady_clock::rep unset = 0;
    // At least 1, because 0 stands for not cancelled.
    const auto now =
        std::max<std::chrono::steady_clock::rep>(1, std::chrono::steady_clock::now().time_since_epoch().count());
    m_state->cancelledAt.compare_exchange_strong(unset, now);
    m_state->cancelled.store(true, std::memory_order_release);
}

std::optional<std::chrono::steady_clock::time_point> CancellationToken::cancelledAt() const noexcept {
    // Pairs with the release store in cancel(), so the time is visible once the flag is.
    if (!m_state->cancelled.load(std::memory_order_acquire)) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_state->cancelledAt.load()));
}

CancellationToken CancellationToken::current() {
    // Kept, so later calls on this thread share its state.
    if (!t_current) t_current.emplace();
    return *t_current;
}

// Saves the current token before replacing it; nested scopes must therefore end in reverse order,
// on the same thread.
CancellationScope::CancellationScope(CancellationToken token) : m_previous(CancellationToken::current()) {
    t_current = std::move(token);
}

CancellationScope::~CancellationScope() { t_current = m_previous; }

}  // namespace nuvra
