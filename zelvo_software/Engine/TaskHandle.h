#pragma once

#include <QHash>
#include <QString>
#include <QUuid>
#include <optional>

#include "Core/CancellationToken.h"

namespace nuvra {

// One running piece of engine work: the token its worker jobs observe and an identity, so that a late
// finisher can tell whether it is still the registered task of its kind.
class TaskHandle {
public:
    TaskHandle() : m_id(QUuid::createUuid()) {}

    const CancellationToken& token() const { return m_token; }
    const QUuid& id() const { return m_id; }
    bool isCancelled() const { return m_token.isCancelled(); }
    void cancel() const { m_token.cancel(); }

    friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.m_id == b.m_id; }

private:
    CancellationToken m_token;
    QUuid m_id;
};

// The task of one kind: starting a new one cancels and replaces the old.
class TaskSlot {
public:
    TaskHandle replace() {
        cancel();
        m_task = TaskHandle();
        return *m_task;
    }
    void cancel() {
        if (m_task) m_task->cancel();
        m_task.reset();
    }
    // Clears the slot only when `task` is still the one in it (a replaced task must not clear its successor).
    void finish(const TaskHandle& task) {
        if (isCurrent(task)) m_task.reset();
    }
    bool isCurrent(const TaskHandle& task) const { return m_task && *m_task == task; }
    bool isRunning() const { return m_task.has_value(); }

private:
    std::optional<TaskHandle> m_task;
};

// Tasks of one kind keyed by their target ("single:" or "batch:" and a path), one per key.
class KeyedTaskSlots {
public:
    TaskHandle replace(const QString& key) {
        if (auto it = m_tasks.find(key); it != m_tasks.end()) it->cancel();
        TaskHandle task;
        m_tasks.insert(key, task);
        return task;
    }
    void finish(const QString& key, const TaskHandle& task) {
        if (auto it = m_tasks.find(key); it != m_tasks.end() && *it == task) m_tasks.erase(it);
    }
    bool isCurrent(const QString& key, const TaskHandle& task) const {
        auto it = m_tasks.find(key);
        return it != m_tasks.end() && *it == task;
    }
    void cancelAll() {
        for (const TaskHandle& task : std::as_const(m_tasks)) task.cancel();
        m_tasks.clear();
    }
    bool isEmpty() const { return m_tasks.isEmpty(); }
    bool contains(const QString& key) const { return m_tasks.contains(key); }

private:
    QHash<QString, TaskHandle> m_tasks;
};

}  // namespace nuvra
