#include "Platform/AccountPasswordCheck.h"

#include <pwd.h>
#include <security/pam_appl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace nuvra {

namespace {

// PAM frees every reply it gets; the copy of the password is wiped before that where we still own it.
char* pamCopy(const SecureBytes& password) {
    auto* copy = static_cast<char*>(std::malloc(std::size_t(password.size()) + 1));
    if (!copy) return nullptr;
    if (!password.isEmpty()) std::memcpy(copy, password.data(), std::size_t(password.size()));
    copy[password.size()] = '\0';
    return copy;
}

void freeReplies(pam_response* replies, int count) {
    for (int i = 0; i < count; ++i) {
        if (!replies[i].resp) continue;
        explicit_bzero(replies[i].resp, std::strlen(replies[i].resp));
        std::free(replies[i].resp);
    }
    std::free(replies);
}

// Answers every hidden prompt with the password; nothing else is asked of the user here (the account
// name is set beforehand), so an echoed prompt ends the conversation.
int converse(int count, const pam_message** messages, pam_response** replies, void* context) {
    if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
    const auto* password = static_cast<const SecureBytes*>(context);
    auto* answers = static_cast<pam_response*>(std::calloc(std::size_t(count), sizeof(pam_response)));
    if (!answers) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
            case PAM_PROMPT_ECHO_OFF:
                answers[i].resp = pamCopy(*password);
                if (!answers[i].resp) {
                    freeReplies(answers, count);
                    return PAM_BUF_ERR;
                }
                break;
            case PAM_ERROR_MSG:
            case PAM_TEXT_INFO:
                break;
            default:
                freeReplies(answers, count);
                return PAM_CONV_ERR;
        }
    }
    *replies = answers;
    return PAM_SUCCESS;
}

}  // namespace

std::chrono::seconds AccountPasswordAttemptLimiter::waitBefore(Clock::time_point now) const {
    if (now >= m_lockedUntil) return std::chrono::seconds(0);
    return std::chrono::ceil<std::chrono::seconds>(m_lockedUntil - now);
}

void AccountPasswordAttemptLimiter::recordRefusal(Clock::time_point now) {
    ++m_refusals;
    if (m_refusals < freeAttempts) return;
    const int doublings = std::min(m_refusals - freeAttempts, 8);
    m_lockedUntil = now + std::min<std::chrono::seconds>(firstWait * (1 << doublings), longestWait);
}

void AccountPasswordAttemptLimiter::recordAcceptance() {
    m_refusals = 0;
    m_lockedUntil = {};
}

QString AccountPasswordCheck::currentAccountName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name) {
        return {};
    }
    return QString::fromLocal8Bit(found->pw_name);
}

AccountPasswordAnswer AccountPasswordCheck::attempt(const SecureBytes& password,
                                                    AccountPasswordAttemptLimiter::Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (const auto wait = m_limiter.waitBefore(now); wait.count() > 0) {
        return {AccountPasswordVerdict::tooManyAttempts, wait};
    }
    // An empty password is never the account's, whatever the PAM stack allows.
    if (password.isEmpty() || std::memchr(password.data(), 0, std::size_t(password.size())) != nullptr) {
        m_limiter.recordRefusal(now);
        return {AccountPasswordVerdict::refused, m_limiter.waitBefore(now)};
    }
    const QByteArray account = currentAccountName().toLocal8Bit();
    if (account.isEmpty()) return {AccountPasswordVerdict::unavailable, {}};

    const pam_conv conversation{&converse, const_cast<SecureBytes*>(&password)};
    pam_handle_t* handle = nullptr;
    int status = pam_start(pamService, account.constData(), &conversation, &handle);
    if (status != PAM_SUCCESS) return {AccountPasswordVerdict::unavailable, {}};
    status = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    pam_end(handle, status);

    switch (status) {
        case PAM_SUCCESS:
            m_limiter.recordAcceptance();
            return {AccountPasswordVerdict::accepted, {}};
        case PAM_AUTH_ERR:
        case PAM_MAXTRIES:
        case PAM_PERM_DENIED:
            m_limiter.recordRefusal(now);
            return {AccountPasswordVerdict::refused, m_limiter.waitBefore(now)};
        default:
            return {AccountPasswordVerdict::unavailable, {}};
    }
}

}  // namespace nuvra
