#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <optional>

#include "FileService/Temporary/TemporaryCleanupResult.h"
#include "FileService/Temporary/TemporaryRoot.h"
#include "FileService/Temporary/TemporaryRootLock.h"

namespace nuvra {

class AbandonedFiles;

// Partial copies that live outside the temporary root (a finished file staged beside its destination on
// another file system, where no unnamed file is available) are recorded in the root for as long as they
// exist. A process killed meanwhile leaves its record behind, and the next sweep of the root removes the
// partial that the record names. Each record is one file "partial-journal.<UUID>" in the root holding the
// partial's folder (path, device, inode) and name, its UUID tagged as its instance's (TemporaryRootLock). An extraction
// records its whole run once instead: its files are written as ".nuvra-<run UUID>-<n>.partial" anywhere below the
// destination, and the sweep removes (securely: they hold plaintext) every file so named below the recorded folder.
class InFlightPartialJournal {
public:
    // The hidden name ".<final name>.<UUID>.partial" for a partial of `finalName`; the sweep removes
    // nothing outside the root that is not named this way.
    static QString partialName(const QString& finalName);
    // How many bytes partialName() adds to the final name: "." + name + "." + UUID (36) + ".partial".
    static constexpr qsizetype partialNameExtraBytes = 1 + 1 + 36 + 8;
    static bool isPartialName(const QByteArray& name) noexcept;

    // One record, removed when the entry is destroyed: by then its partial has been renamed into place
    // or removed.
    class Entry {
    public:
        Entry(Entry&& other) noexcept;
        Entry& operator=(Entry&&) = delete;
        Entry(const Entry&) = delete;
        ~Entry();

    private:
        friend class InFlightPartialJournal;
        Entry(TemporaryRoot root, QByteArray recordName) noexcept;
        std::optional<TemporaryRoot> m_root;
        QByteArray m_recordName;
    };

    // Records the partial `name` (from partialName()) in the folder `folderPath`, durably, before the
    // partial is created. Throws SystemError.
    static Entry record(const QString& folderPath, const QString& name);

    // A fresh run identifier, and the hidden name of the run's `index`-th partial file.
    static QByteArray newExtractionRun();
    static QByteArray extractionPartialName(const QByteArray& run, quint64 index);
    // Records the extraction `run` into the destination folder `folderPath` (existing), durably, before
    // its first partial is created. Throws SystemError.
    static Entry recordExtraction(const QString& folderPath, const QByteArray& run);

    // A record whose folder is not seen at its recorded path (gone, another folder or file system there now:
    // a removable disk away, a folder renamed) waits for it, since it may come back, for this long at most,
    // and only this many wait at once (the youngest): past either, the record goes and its partial stays.
    static constexpr std::chrono::hours kWaitingForAtMost{24 * 90};
    static constexpr std::size_t kRecordsWaitingAtMost = 64;

    // Removes the partial of every record of an instance that has ended, then the record: a running
    // instance's records, this process's own too, are left alone. A record is kept when its partial could not
    // be removed (counted as failed) or while its folder is not seen (within the bounds above). With
    // `abandoned`, an extraction's partials are taken there (their names go at once, their bytes count when it
    // finishes) rather than overwritten here.
    static TemporaryCleanupResult sweep(int rootFd, TemporaryRootLock::Sweep& instances,
                                        AbandonedFiles* abandoned = nullptr) noexcept;

private:
    // Writes the record into the root, durably, held by this process while the entry lives.
    static Entry writeRecord(const QString& folderPath, const QByteArray& name, bool isExtraction);
};

}  // namespace nuvra
