#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "Core/Date.h"
#include "Models/RecoveryJobRecord.h"

namespace nuvra {

// The recovery queue's in-memory job: the record's display fields, the record it persists and the
// action that starts the retry (run on the main thread). Shared by reference, never copied.
class RecoveryJob {
public:
    RecoveryJob(RecoveryJobRecord record, std::function<void()> action)
        : m_record(std::move(record)), m_action(std::move(action)) {}
    RecoveryJob(const RecoveryJob&) = delete;
    RecoveryJob& operator=(const RecoveryJob&) = delete;

    const QString& id() const { return m_record.id; }
    RecoveryJobKind kind() const { return m_record.kind; }
    const QString& title() const { return m_record.title; }
    const QString& message() const { return m_record.message; }
    const std::optional<QString>& path() const { return m_record.path; }
    Date createdAt() const { return m_record.createdAt; }
    const QString& dedupeKey() const { return m_record.dedupeKey; }
    const RecoveryJobRecord& record() const { return m_record; }

    void run() const {
        if (m_action) m_action();
    }

private:
    const RecoveryJobRecord m_record;
    const std::function<void()> m_action;
};

}  // namespace nuvra
