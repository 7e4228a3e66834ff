/*
 * Writes settings documents as jobs on a serial executor, with at most one unwritten document
 * waiting behind a mutex. write() puts the newest document in that slot and queues a job only when
 * the slot was empty; writePending() empties it and attempt() encodes and saves. A document that
 * fails moves to m_failed, which is touched only inside jobs and so needs no lock, until flush()
 * retries it or a newer one supersedes it.
 */
#include "Core/SettingsWriter.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include "Core/OwnerOnlyFolder.h"

namespace nuvra {

namespace {

Q_LOGGING_CATEGORY(lcSettingsWriter, "com.zelvosoftware.archive.SettingsStore")

}  // namespace

SettingsWriter::SettingsWriter(QString filePath, WriteGate beforeEachWrite)
    : m_filePath(std::move(filePath)), m_beforeEachWrite(std::move(beforeEachWrite)) {}

SettingsWriter::~SettingsWriter() { flush(); }

void SettingsWriter::write(Document document) {
    bool queued = false;
    {
        std::lock_guard lock(m_mutex);
        queued = m_pending.has_value();
        m_pending = std::move(document);
    }
    // A document still waiting already has its job queued, which will take the newer one instead.
    if (!queued) m_executor.run(CancellationToken{}, [this] { writePending(); });
}

bool SettingsWriter::flush() {
    // Queued behind every write handed over so far, so it runs once they are done.
    auto done = m_executor.run(CancellationToken{}, [this] {
        if (m_failed) {
            // Moved out first because attempt() fills m_failed again when the retry fails, which
            // the return below then reports as false.
            const Document document = std::move(*m_failed);
            m_failed.reset();
            attempt(document);
        }
        return !m_failed.has_value();
    });
    done.waitForFinished();
    return done.result();
}

void SettingsWriter::writePending() {
    std::optional<Document> document;
    {
        std::lock_guard lock(m_mutex);
        // Only the swap is under the lock; encoding and writing come after it, so write() never
        // waits on the disk.
        document.swap(m_pending);
    }
    if (!document) return;
    m_failed.reset();  // superseded by a newer state
    attempt(*document);
}

bool SettingsWriter::attempt(const Document& document) {
    if (m_beforeEachWrite) m_beforeEachWrite();
    if (!makeOwnerOnlyPath(QFileInfo(m_filePath).absolutePath())) {
        qCWarning(lcSettingsWriter) << "cannot create the settings folder";
        m_failed = document;
        return false;
    }
    const std::string text = document();
    QSaveFile file(m_filePath);
    // With no fallback, a folder that refuses the temporary file fails the write instead of having
    // the old document overwritten in place.
    file.setDirectWriteFallback(false);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit();
    if (!written) {
        qCWarning(lcSettingsWriter) << "cannot write the settings document:" << file.errorString();
        file.cancelWriting();
        m_failed = document;
        return false;
    }
    return true;
}

}  // namespace nuvra
