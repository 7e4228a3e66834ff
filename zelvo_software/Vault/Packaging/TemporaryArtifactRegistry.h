#pragma once

#include <QStringList>

namespace nuvra {

class FileService;

// The temporary items of one packaging call (scrubbed copies, the hidden container, the output file),
// removed securely together. cleanup() also runs when the registry goes away, so no exit path of the
// call, an exception or a cancellation included, leaves one of them behind.
class TemporaryArtifactRegistry {
public:
    explicit TemporaryArtifactRegistry(const FileService& fileService) : m_fileService(fileService) {}
    ~TemporaryArtifactRegistry() { cleanup(); }
    TemporaryArtifactRegistry(const TemporaryArtifactRegistry&) = delete;
    TemporaryArtifactRegistry& operator=(const TemporaryArtifactRegistry&) = delete;

    // Appends; a path registered twice is listed twice.
    void registerItem(const QString& path) { m_urls.append(path); }
    void registerItems(const QStringList& paths) { m_urls.append(paths); }
    // Drops every entry equal to `path`; the item itself is left alone.
    void unregister(const QString& path) { m_urls.removeAll(path); }
    // Removes every registered item in registration order; a failure does not stop the others and
    // leaves that item to the temporary-storage sweeps. The list is empty afterwards. Under a cancelled
    // token the items are abandoned: their names go at once and their overwrite is bounded.
    void cleanup() noexcept;

    const QStringList& urls() const noexcept { return m_urls; }

private:
    const FileService& m_fileService;
    QStringList m_urls;
};

}  // namespace nuvra
