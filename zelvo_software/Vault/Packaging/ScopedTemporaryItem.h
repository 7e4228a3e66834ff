#pragma once

#include <QString>
#include <optional>

#include "FileService/Temporary/AbandonedFiles.h"

namespace nuvra {

// A temporary file or folder of one request (a decrypted copy): discarded as decrypted data is when the guard
// goes away, unless the request hands it over with release(). Its name goes at once, once nuvra-finish-overwrite
// holds it, and its overwrite here is cut short, so neither a failure nor a cancellation waits for the whole of a
// large item; handed to abandonInto(), or under an AbandonedFiles::Gathering, it goes with what else the request
// abandons.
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
    // `files` takes the item, declared before the guard so it finishes after it.
    void abandonInto(AbandonedFiles& files) noexcept { m_abandoned = &files; }
    void removeNow() noexcept {
        if (m_path.isEmpty()) return;
        if (m_abandoned)
            m_abandoned->take(m_path);
        else
            AbandonedFiles::discard(m_path);
        m_path.clear();
    }

private:
    QString m_path;  // empty: none
    AbandonedFiles* m_abandoned = nullptr;
};

}  // namespace nuvra
