#pragma once

#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "Core/SerialExecutor.h"

namespace nuvra {

// Writes the settings document on a thread of its own (`nuvra-settings`), so that the thread that owns
// the settings never waits on disk. Each write replaces the file atomically as an owner-only file.
// Documents are written in the order handed over; one still waiting is replaced by a newer one, as only
// the newest state matters.
class SettingsWriter {
public:
    // Encodes one immutable snapshot of the settings; runs on the writer's thread.
    using Document = std::function<std::string()>;
    // Called on the writer's thread before each write; a seam for tests that hold the writer.
    using WriteGate = std::function<void()>;

    explicit SettingsWriter(QString filePath, WriteGate beforeEachWrite = {});
    // Flushes: nothing handed over is lost.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Returns at once; the document is written after those handed over before it, unless a newer one
    // comes first.
    void write(Document document);

    // Waits until everything handed over is written. A document whose write failed is tried again here;
    // false when it fails again, and it stays for the next flush.
    bool flush();

private:
    void writePending();
    bool attempt(const Document& document);

    QString m_filePath;
    WriteGate m_beforeEachWrite;
    std::mutex m_mutex;                  // guards m_pending between the owner and the writer
    std::optional<Document> m_pending;   // handed over, not yet taken by the writer
    std::optional<Document> m_failed;    // writer's thread only: the newest document, not written
    SerialExecutor m_executor{QStringLiteral("nuvra-settings")};  // last: stops before the rest goes
};

}  // namespace nuvra
