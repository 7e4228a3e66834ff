#pragma once

#include <QString>
#include <optional>

#include "Core/CancellationToken.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Temporary/SecureRemover.h"

namespace nuvra {

// A temporary file or folder of one request: removed securely when the guard goes away, unless the
// request hands it over with release(). A cancelled request abandons it: its name goes at once and its
// overwrite is cut short, so the cancellation ends soon however large the item; handed to abandonInto(), or
// under an AbandonedFiles::Gathering, it goes with what else the request abandons.
class ScopedTemporaryItem {
public:
    ScopedTemporaryItem() = default;
    explicit ScopedTemporaryItem(const QString& path) : m_path(path) {}
    ~ScopedTemporaryItem() { removeNow(); }
    ScopedTemporaryItem(const ScopedTemporaryItem&) = delete;
    ScopedTemporaryItem& operator=(const ScopedTemporaryItem&) = delete;

    void reset(const QString& path) {
        removeNow();
        m_path = path;
    }
    bool holdsItem() const noexcept { return !m_path.isEmpty(); }
    const QString& path() const noexcept { return m_path; }
    // The item stays; the caller owns it now. Nothing when the guard holds none.
    std::optional<QString> release() {
        if (m_path.isEmpty()) return std::nullopt;
        std::optional<QString> path(m_path);
        m_path.clear();
        return path;
    }
    // After a cancellation `files` takes the item, declared before the guard so it finishes after it.
    void abandonInto(AbandonedFiles& files) noexcept { m_abandoned = &files; }
    void removeNow() noexcept {
        if (m_path.isEmpty()) return;
        AbandonedFiles* const abandoned = m_abandoned ? m_abandoned : AbandonedFiles::gathering();
        if (CancellationToken::current().isCancelled() && abandoned)
            abandoned->take(m_path);
        else if (CancellationToken::current().isCancelled())
            FileService::abandonItem(m_path, SecureRemover::abandonedOverwriteDeadline());
        else
            FileService::securelyRemoveItem(m_path);
        m_path.clear();
    }

private:
    QString m_path;  // empty: none
    AbandonedFiles* m_abandoned = nullptr;
};

}  // namespace nuvra
