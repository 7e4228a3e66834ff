#include "Core/CancellationToken.h"

#include <optional>

namespace nuvra {

namespace {
thread_local std::optional<CancellationToken> t_current;
}  // namespace

CancellationToken CancellationToken::current() {
    if (!t_current) t_current.emplace();
    return *t_current;
}

CancellationScope::CancellationScope(CancellationToken token) : m_previous(CancellationToken::current()) {
    t_current = std::move(token);
}

CancellationScope::~CancellationScope() { t_current = m_previous; }

}  // namespace nuvra
