/*
 * Keeps a small record file in the temporary root for each partial file or extraction run outside
 * it, and uses the records left by ended instances to remove what those left behind. Writing goes
 * from stat of the folder through encodeRecord to a synced file, whose Entry unlinks it on
 * destruction. The sweep goes the other way: it reads and decodes the records, disposes of what
 * they name, and then drops, keeps or ages out each record. Both sides share the record format and
 * the naming patterns, so a change to one has to be matched in the other. The record must be
 * durable before its partial exists.
 */
#include "FileService/Extraction/InFlightPartialJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "Core/SystemError.h"
#include "FileService/Files/FolderNames.h"
#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Temporary/SecureRemover.h"

namespace nuvra {

namespace {

constexpr char kRecordPrefix[] = "partial-journal.";
constexpr char kRecordMagic[] = "nuvra-partial 1";
constexpr char kExtractionMagic[] = "nuvra-extraction 1";
constexpr char kExtractionPrefix[] = ".nuvra-";
constexpr char kPartialSuffix[] = ".partial";
constexpr qsizetype kUuidLength = 36;
// Two dots, 36 UUID characters and the 8 of ".partial" make 46; sizeof also counts the terminating
// NUL, hence the -1.
static_assert(InFlightPartialJournal::partialNameExtraBytes == 2 + kUuidLength + qsizetype(sizeof kPartialSuffix) - 1);
// Hex doubles the byte strings, so a folder path of 4096 bytes takes 8192 characters, well within
// this bound.
constexpr qsizetype kMaximumRecordSize = 64 * 1024;

// The length test admits only the form without braces, since QUuid also parses the 38-character
// one. A failed parse comes back as a null UUID.
bool isUuid(const QByteArray& text) {
    return text.size() == kUuidLength && !QUuid::fromString(QLatin1String(text)).isNull();
}

bool isRecordName(const QByteArray& name) {
    return name.startsWith(kRecordPrefix) && isUuid(name.sliced(qsizetype(sizeof kRecordPrefix) - 1));
}

// One partial file by its name, or every partial of an extraction run (the name is the run) below the folder.
struct Record {
    QByteArray folder, name;
    // These identify the folder, not the partial, so that removePartial can tell whether the same
    // folder is still at that path.
    quint64 device = 0, inode = 0;
    bool isExtraction = false;
};

// Hex for the byte strings: a path may hold any byte but NUL, line breaks included.
QByteArray encodeRecord(const Record& record) {
    // Each of the four lines ends in a line break, the last one too, so decodeRecord can recognise
    // a record that was cut short.
    return QByteArray(record.isExtraction ? kExtractionMagic : kRecordMagic) + '\n' + record.folder.toHex() + '\n' +
           record.name.toHex() + '\n' + QByteArray::number(record.device) + ' ' + QByteArray::number(record.inode) +
           '\n';
}

// Returns nullopt for anything that encodeRecord would not have written for a valid name; sweep
// then drops the record without touching any folder.
std::optional<Record> decodeRecord(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    // Four terminated lines split into five pieces, the fifth empty. A record cut off before its
    // last line break yields at most four and is refused.
    if (lines.size() != 5 || (lines[0] != kRecordMagic && lines[0] != kExtractionMagic) || !lines[4].isEmpty())
        return std::nullopt;
    // fromHex skips characters that are not hex digits instead of failing, so the checks further
    // down judge the decoded bytes.
    Record record{QByteArray::fromHex(lines[1]), QByteArray::fromHex(lines[2])};
    record.isExtraction = lines[0] == kExtractionMagic;
    const QList<QByteArray> identity = lines[3].split(' ');
    bool deviceOk = false, inodeOk = false;
    if (identity.size() == 2) {
        record.device = identity[0].toULongLong(&deviceOk);
        record.inode = identity[1].toULongLong(&inodeOk);
    }
    // The folder must be absolute, or it would depend on the working directory. A slash in the
    // name could lead out of the folder, and a NUL would cut the path short in the system calls.
    if (!deviceOk || !inodeOk || !record.folder.startsWith('/') || record.folder.contains('\0') ||
        record.name.contains('/') || record.name.contains('\0'))
        return std::nullopt;
    if (record.isExtraction ? !isUuid(record.name) : !InFlightPartialJournal::isPartialName(record.name))
        return std::nullopt;
    return record;
}

std::optional<QByteArray> readRecord(int rootFd, const QByteArray& recordName) {
    const UniqueFd fd(::openat(rootFd, recordName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaximumRecordSize)
        return std::nullopt;
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // Zero here means the file became shorter after fstat; returning would expose the
        // uninitialized rest of the buffer.
        if (n <= 0) return std::nullopt;
        done += n;
    }
    return bytes;
}

void writeAll(int fd, const QByteArray& bytes) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SystemError::fromErrno(errno, QStringLiteral("write"));
        done += n;
    }
}

// `waiting`: the record's folder is not seen at its path now, so whether its partial is there is not known.
enum class Disposal { done, waiting, failed };

// Whether `name` is a partial of the extraction `run`: ".nuvra-<run>-<digits>.partial".
bool isExtractionPartial(const QByteArray& name, const QByteArray& run) {
    const QByteArray head = kExtractionPrefix + run + '-';
    const qsizetype suffix = qsizetype(sizeof kPartialSuffix) - 1;
    // The size test demands at least one digit: ".nuvra-<run>-.partial" is refused,
    // ".nuvra-<run>-0.partial" goes on to the digit check.
    if (!name.startsWith(head) || !name.endsWith(kPartialSuffix) || name.size() <= head.size() + suffix) return false;
    for (qsizetype i = head.size(); i < name.size() - suffix; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// Removes, securely, the run's partial files and folders in `folder` and the folders below it on the same
// device; with `abandoned`, takes them there instead (their names go at once, their overwrite comes after).
bool removeExtractionPartials(int folder, const QByteArray& run, quint64 device, int depth,
                              TemporaryCleanupResult& result, AbandonedFiles* abandoned) {
    // The recorded folder is depth 0. The bound limits the recursion, in which every level holds a
    // folder descriptor open.
    if (depth >= SecureRemover::kMaxDepth) return true;
    const std::optional<std::vector<QByteArray>> names = listFolderNames(folder);
    if (!names) return false;
    bool complete = true;
    SecureRemover remover;
    // Only the direct removal can clear `complete`, which makes removePartial report a failure and
    // so keeps the record for another sweep.
    const auto dispose = [&](const QByteArray& name) {
        if (abandoned) {
            abandoned->takeAt(folder, name);  // its bytes count when the collection finishes
            ++result.removedCount;
            return;
        }
        const SecureRemovalResult removal = remover.removeAt(folder, name);
        if (removal.failed) {
            complete = false;
        } else if (removal.removed) {
            ++result.removedCount;
            result.bytesFreed += removal.bytes;
        }
    };
    for (const QByteArray& name : *names) {
        struct stat status {};
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            // Another device means something is mounted here, which the run's recorded device does
            // not cover.
            if (quint64(status.st_dev) != device) continue;
            if (isExtractionPartial(name, run)) {  // a tree that was to appear whole goes whole
                dispose(name);
                continue;
            }
            // O_NOFOLLOW and O_DIRECTORY repeat the check made by fstatat, in case the name was
            // replaced by a link in between.
            const UniqueFd child(::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // The recursive call stands before `&& complete` so that an earlier failure does not
            // short-circuit it and leave this folder unvisited.
            if (child)
                complete = removeExtractionPartials(child.get(), run, device, depth + 1, result, abandoned) && complete;
            continue;
        }
        if (S_ISREG(status.st_mode) && isExtractionPartial(name, run)) dispose(name);
    }
    return complete;
}

// Removes the partial a record names (or its run's partials), if still there and still ours.
Disposal removePartial(const Record& record, TemporaryCleanupResult& result, AbandonedFiles* abandoned) {
    // Links in the path are followed, as stat does in writeRecord, so both look at the same folder
    // when identities are compared.
    const UniqueFd folder(::open(record.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return errno == ENOENT || errno == ENOTDIR ? Disposal::waiting : Disposal::failed;
    struct stat folderStatus {};
    if (::fstat(folder.get(), &folderStatus) != 0) return Disposal::failed;
    // Another file system mounted there now (a removable disk that is away), or another folder by that path
    // (the one that held the partial renamed, maybe with a new one made): it may come back.
    if (quint64(folderStatus.st_dev) != record.device || quint64(folderStatus.st_ino) != record.inode)
        return Disposal::waiting;
    if (record.isExtraction)
        return removeExtractionPartials(folder.get(), record.name, record.device, 0, result, abandoned)
                   ? Disposal::done
                   : Disposal::failed;

    struct stat status {};
    // A missing name is the normal case when the process ended after renaming or removing its
    // partial but before its record went.
    if (::fstatat(folder.get(), record.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Disposal::done : Disposal::failed;
    if (!S_ISREG(status.st_mode)) return Disposal::done;  // not what was written there
    // A single partial is only unlinked, not overwritten as an extraction's are. The folder is
    // synced before returning, because sweep drops the record next and a crash could otherwise
    // bring back a partial that nothing names.
    if (::unlinkat(folder.get(), record.name.constData(), 0) != 0)
        return errno == ENOENT ? Disposal::done : Disposal::failed;
    ++result.removedCount;
    result.bytesFreed += status.st_size > 0 ? qint64(status.st_size) : 0;
    ::fsync(folder.get());
    return Disposal::done;
}

// Drops the records past the bounds on waiting: the oldest, and any waiting for too long.
void dropWaitingPastBounds(int rootFd, std::vector<std::pair<std::time_t, QByteArray>>& waiting) {
    // Descending order puts the youngest first, so with 70 waiting the indexes 64 to 69 are the
    // six oldest, and those go.
    std::sort(waiting.begin(), waiting.end(), std::greater<>());
    const auto tooOld = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() -
                                                             InFlightPartialJournal::kWaitingForAtMost);
    for (std::size_t i = 0; i < waiting.size(); ++i)
        if (i >= InFlightPartialJournal::kRecordsWaitingAtMost || waiting[i].first < tooOld)
            ::unlinkat(rootFd, waiting[i].second.constData(), 0);
}

}  // namespace

QString InFlightPartialJournal::partialName(const QString& finalName) {
    return u'.' + finalName + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1String(kPartialSuffix);
}

bool InFlightPartialJournal::isPartialName(const QByteArray& name) noexcept {
    const qsizetype suffix = qsizetype(sizeof kPartialSuffix) - 1;
    // "." + final name (at least one byte) + "." + UUID + ".partial"
    if (!name.startsWith('.') || !name.endsWith(kPartialSuffix) || name.size() < 3 + kUuidLength + suffix) return false;
    // Positions are counted from the end because the final name may itself contain dots.
    // ".a.txt.<UUID>.partial" has 51 bytes, so the UUID starts at 51 - 8 - 36 = 7 and the dot
    // before it is at 6.
    const qsizetype uuidStart = name.size() - suffix - kUuidLength;
    return name[uuidStart - 1] == '.' && isUuid(name.sliced(uuidStart, kUuidLength));
}

InFlightPartialJournal::Entry::Entry(TemporaryRoot root, QByteArray recordName) noexcept
    : m_root(std::move(root)), m_recordName(std::move(recordName)) {}

// Moving an optional leaves the source engaged, so the exchange empties it explicitly; otherwise
// the moved-from entry's destructor would unlink a record still in use.
InFlightPartialJournal::Entry::Entry(Entry&& other) noexcept
    : m_root(std::exchange(other.m_root, std::nullopt)), m_recordName(std::move(other.m_recordName)) {}

InFlightPartialJournal::Entry::~Entry() {
    // An empty root marks a moved-from entry, which owns no record. A failed unlink is ignored:
    // the leftover record is handled by a sweep once this instance has ended.
    if (m_root) ::unlinkat(m_root->descriptor(), m_recordName.constData(), 0);
}

// The name has to satisfy isPartialName: decodeRecord rejects any other, and a sweep would then
// drop the record and leave the partial.
InFlightPartialJournal::Entry InFlightPartialJournal::record(const QString& folderPath, const QString& name) {
    return writeRecord(folderPath, QFile::encodeName(name), false);
}

QByteArray InFlightPartialJournal::newExtractionRun() { return QUuid::createUuid().toByteArray(QUuid::WithoutBraces); }

// Has to stay in step with isExtractionPartial, which is how the sweep finds these files; index 12
// gives ".nuvra-<run>-12.partial".
QByteArray InFlightPartialJournal::extractionPartialName(const QByteArray& run, quint64 index) {
    return kExtractionPrefix + run + '-' + QByteArray::number(index) + kPartialSuffix;
}

InFlightPartialJournal::Entry InFlightPartialJournal::recordExtraction(const QString& folderPath,
                                                                       const QByteArray& run) {
    return writeRecord(folderPath, run, true);
}

InFlightPartialJournal::Entry InFlightPartialJournal::writeRecord(const QString& folderPath, const QByteArray& name,
                                                                  bool isExtraction) {
    Record record{QFile::encodeName(folderPath), name};
    record.isExtraction = isExtraction;
    struct stat folder {};
    if (::stat(record.folder.constData(), &folder) != 0) throw SystemError::fromErrno(errno, QStringLiteral("stat"));
    record.device = quint64(folder.st_dev);
    record.inode = quint64(folder.st_ino);

    TemporaryRoot root = TemporaryRoot::open();
    // The part after the prefix is what sweep passes to hasEnded to learn whether the instance
    // that wrote the record is still running.
    const QByteArray recordName = kRecordPrefix + TemporaryRootLock::taggedUuid().toLatin1();
    Entry entry(std::move(root), recordName);  // from here on, a failure takes the record away again
    const UniqueFd fd(::openat(entry.m_root->descriptor(), recordName.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) throw SystemError::fromErrno(errno, QStringLiteral("create %1").arg(QLatin1String(recordName)));
    writeAll(fd.get(), encodeRecord(record));
    // The file is synced for its content and then the root for its name; the caller may create the
    // partial only after both.
    if (::fsync(fd.get()) != 0) throw SystemError::fromErrno(errno, QStringLiteral("fsync"));
    ::fsync(entry.m_root->descriptor());
    return entry;
}

TemporaryCleanupResult InFlightPartialJournal::sweep(int rootFd, TemporaryRootLock::Sweep& instances,
                                                     AbandonedFiles* abandoned) noexcept {
    TemporaryCleanupResult result;
    try {
        // All ended records are gathered before any is acted on, since the order of disposal
        // depends on the whole set.
        std::vector<std::pair<QByteArray, std::optional<Record>>> ended;
        for (const QByteArray& recordName : listFolderNames(rootFd).value_or(std::vector<QByteArray>{})) {
            if (!isRecordName(recordName) ||
                !instances.hasEnded(QString::fromLatin1(recordName.sliced(qsizetype(sizeof kRecordPrefix) - 1))))
                continue;
            const std::optional<QByteArray> bytes = readRecord(rootFd, recordName);
            ended.emplace_back(recordName, bytes ? decodeRecord(*bytes) : std::nullopt);
        }
        // The deepest folders first: a run recorded inside another's partial folder (a folder item export's
        // contents) goes while its folder is still there to be seen.
        std::stable_sort(ended.begin(), ended.end(), [](const auto& one, const auto& other) {
            // A nested folder's path is longer than its parent's, so "/a/b" (4 bytes) comes before
            // "/a" (2). Undecodable records count as 0 and go last.
            return (one.second ? one.second->folder.size() : 0) > (other.second ? other.second->folder.size() : 0);
        });
        std::vector<std::pair<std::time_t, QByteArray>> waiting;  // by when each was recorded
        for (const auto& [recordName, record] : ended) {
            const Disposal disposal = record ? removePartial(*record, result, abandoned) : Disposal::done;
            if (disposal == Disposal::failed) ++result.failedCount;
            // The record goes only after its partial. If the process is killed in between, the
            // next sweep finds the partial missing and just drops the record.
            if (disposal == Disposal::done) ::unlinkat(rootFd, recordName.constData(), 0);
            struct stat status {};
            // A record is written once and not changed afterwards, so its modification time tells
            // when it was recorded.
            if (disposal == Disposal::waiting && ::fstatat(rootFd, recordName.constData(), &status, 0) == 0)
                waiting.emplace_back(status.st_mtim.tv_sec, recordName);
        }
        dropWaitingPastBounds(rootFd, waiting);
    } catch (...) {
    }
    // After an exception these are the counts reached so far; records not yet dropped remain for a
    // later sweep.
    return result;
}

}  // namespace nuvra
