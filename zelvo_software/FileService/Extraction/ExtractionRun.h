#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>

#include "FileService/Extraction/InFlightPartialJournal.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/AbandonedFiles.h"

namespace nuvra {

// The files of one extraction are written under hidden partial names in their folders and renamed to their
// own names only once complete, so a killed run never leaves a truncated file under a real name. The run is
// recorded in the temporary root's journal while it lasts; the sweep after a crash removes its partials
// (a partial folder with all it holds).
class ExtractionRun {
public:
    // Records the run into `destination` (an existing folder). A destination inside the temporary root
    // needs no record: the root's own sweep takes it. Throws SystemError.
    explicit ExtractionRun(const QString& destination);

    // One file being written. When it goes away without having been placed (a failed or a stopped run) it is
    // discarded as decrypted data is (AbandonedFiles::discardAt()), with what else abandonInto() gathers: its
    // name goes once nuvra-finish-overwrite holds it, and its overwrite here ends as a stop's does.
    class Partial {
    public:
        Partial(Partial&& other) noexcept;
        Partial& operator=(Partial&&) = delete;
        ~Partial();

        // The descriptor to write through; the caller closes it before place().
        UniqueFd takeDescriptor() noexcept { return std::move(m_fd); }
        // Moves the complete file to `name` in its folder. With `existingPath`, what stands there (as that
        // path names it) is removed securely first; without, a file there is replaced and a folder refused.
        // Throws SystemError.
        void place(const QByteArray& name, const QString& existingPath);
        // Moves the complete file or folder to `name` in its folder unless something is there: false then,
        // and it stays pending. Throws SystemError.
        bool placeIfFree(const QByteArray& name);
        // `files` takes it, declared before the partial so it finishes after it; without, the thread's
        // AbandonedFiles::Gathering does, if any.
        void abandonInto(AbandonedFiles& files) noexcept { m_abandoned = &files; }
        // Its hidden name in its folder while it is written.
        const QByteArray& name() const noexcept { return m_name; }

    private:
        friend class ExtractionRun;
        Partial(int parent, QByteArray name, UniqueFd fd) noexcept
            : m_parent(parent), m_name(std::move(name)), m_fd(std::move(fd)) {}
        int m_parent;
        QByteArray m_name;
        UniqueFd m_fd;
        bool m_pending = true;
        AbandonedFiles* m_abandoned = nullptr;
    };

    // A new partial file in the folder open at `parent`: mode 0600, created exclusively, never through a
    // link. ArchiveError::failedDeserialization when it cannot be made. Any thread.
    Partial createPartial(int parent);
    // A new partial folder (mode 0700) in the folder open at `parent`, for a tree that appears only whole;
    // a sweep after a crash removes it with everything in it. Throws SystemError.
    Partial createPartialFolder(int parent);

private:
    QByteArray m_run;
    std::atomic<quint64> m_next{0};
    std::optional<InFlightPartialJournal::Entry> m_record;
};

}  // namespace nuvra
