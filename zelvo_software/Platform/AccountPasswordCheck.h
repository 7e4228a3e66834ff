#pragma once

#include <QString>
#include <chrono>
#include <mutex>

#include "Core/SecureBytes.h"

namespace nuvra {

enum class AccountPasswordVerdict {
    accepted,
    refused,          // wrong password (or an empty one)
    tooManyAttempts,  // refused without asking PAM: wait `retryAfter`
    unavailable,      // PAM itself failed (no service, no user); the user cannot get through here
};

struct AccountPasswordAnswer {
    AccountPasswordVerdict verdict = AccountPasswordVerdict::refused;
    std::chrono::seconds retryAfter{0};
};

// After a few wrong passwords in a row each further attempt waits, longer every time; a right one resets it.
class AccountPasswordAttemptLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int freeAttempts = 3;
    static constexpr std::chrono::seconds firstWait{30};
    static constexpr std::chrono::seconds longestWait{300};

    // How long the caller must still wait before the next attempt; zero when it may try now.
    std::chrono::seconds waitBefore(Clock::time_point now) const;
    void recordRefusal(Clock::time_point now);
    void recordAcceptance();

private:
    int m_refusals = 0;
    Clock::time_point m_lockedUntil{};
};

// Checks the password of the account this process runs as through PAM, with our own service file
// (/etc/pam.d/nuvra), as screen lockers do: pam_unix reaches the shadow file through its setuid helper,
// which checks only the caller's own account. Blocking (PAM delays refusals): call it off the GUI thread.
class AccountPasswordCheck {
public:
    static constexpr const char* pamService = "nuvra";

    // The running account's own name; empty when the system does not know it.
    static QString currentAccountName();

    // One attempt, counted by the limiter. Safe to call from any one thread at a time.
    AccountPasswordAnswer attempt(const SecureBytes& password, AccountPasswordAttemptLimiter::Clock::time_point now =
                                                                   AccountPasswordAttemptLimiter::Clock::now());

private:
    std::mutex m_mutex;
    AccountPasswordAttemptLimiter m_limiter;
};

}  // namespace nuvra
