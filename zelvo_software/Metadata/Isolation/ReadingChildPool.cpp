#include "Metadata/Isolation/ReadingChildPool.h"

#include <QLoggingCategory>
#include <algorithm>

#include "Core/ComputePool.h"
#include "Metadata/Isolation/ReadingChildProgram.h"

namespace nuvra {

namespace {

// Why a child could not start is said to the user once, in their language, by the audit and the pack; the
// technical reason stays off their terminal unless this category is asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcReadingChildren, ReadingChildPool::kLogCategory, QtWarningMsg)

std::shared_ptr<ReadingChildPool> poolOf(QString program) {
    ReadingChildSettings settings;
    settings.program = std::move(program);
    settings.childCount = std::max<std::size_t>(1, ComputePool::shared().threadCount());
    return std::make_shared<ReadingChildPool>(std::move(settings));
}

}  // namespace

ReadingChildPool::ReadingChildPool(ReadingChildSettings settings)
    : m_settings(std::move(settings)), m_reaper([this](pid_t pid) { return takeIdle(pid); }) {}

ReadingChildPool::~ReadingChildPool() {
    m_aheadCancellation.cancel();
    if (m_ahead.joinable()) m_ahead.join();
    std::lock_guard lock(m_mutex);
    for (auto& process : m_idle) m_reaper.end(std::move(process));
    m_idle.clear();
    idleChanged();
}

const std::shared_ptr<ReadingChildPool>& ReadingChildPool::shared() {
    static const std::shared_ptr<ReadingChildPool> pool = poolOf(ReadingChildProgram::path());
    return pool;
}

const std::shared_ptr<ReadingChildPool>& ReadingChildPool::sharedForMovies() {
    static const std::shared_ptr<ReadingChildPool> pool = poolOf(ReadingChildProgram::moviePath());
    return pool;
}

const std::shared_ptr<ReadingChildPool>& ReadingChildPool::sharedForPreviews() { return previewSlot(); }

std::shared_ptr<ReadingChildPool>& ReadingChildPool::previewSlot() {
    static std::shared_ptr<ReadingChildPool> pool = [] {
        ReadingChildSettings settings;
        settings.program = ReadingChildProgram::previewPath();
        settings.limits = previewWorkerLimits();
        return std::make_shared<ReadingChildPool>(std::move(settings));
    }();
    return pool;
}

std::vector<pid_t> ReadingChildPool::idleProcessIds() const {
    std::lock_guard lock(m_mutex);
    std::vector<pid_t> ids;
    for (const auto& process : m_idle) ids.push_back(process->processId());
    return ids;
}

ReadingChildPool::Taken ReadingChildPool::acquire(const CancellationToken& token, std::uint64_t writableBytes) {
    Taken taken;
    {
        std::unique_lock lock(m_mutex);
        while (!taken.process) {
            const bool anyIdle = !m_idle.empty();
            while (!m_idle.empty() && !taken.process) {
                std::unique_ptr<ReadingChildProcess> candidate = std::move(m_idle.back());
                m_idle.pop_back();
                // One that may not write this file's copy, or whose life's processor time is nearly spent,
                // makes room for a new one.
                if (candidate->writableBytes() >= writableBytes && candidate->isUsable())
                    taken.process = std::move(candidate);
                else
                    m_reaper.end(std::move(candidate));
            }
            if (anyIdle) idleChanged();
            if (taken.process) break;
            // A child starting ahead that no other request waits for is this one's: the rest of its start
            // is shorter than a whole start of another.
            const bool awaitAhead = m_startingAhead > m_awaitingAhead;
            if (!awaitAhead && m_busy + m_idle.size() < m_settings.childCount) break;
            token.throwIfCancelled();
            if (awaitAhead) ++m_awaitingAhead;
            m_freed.wait_for(lock, kReadingChildCancellationPoll);
            if (awaitAhead) --m_awaitingAhead;
        }
        ++m_busy;
        taken.endings = m_endings;
        if (taken.process) enlist(taken);
    }
    if (taken.process) return taken;
    try {
        taken.process = ReadingChildProcess::start(m_settings, token, writableBytes);
        noteFence(*taken.process);
    } catch (const TaskCancelled&) {
        release(std::move(taken), false);
        throw;
    } catch (const std::exception& error) {
        // Once a run: the run's report says it to the user (IsolatedMetadataSanitizer::takeUnstartedReader).
        if (!m_startFailed.exchange(true))
            qCInfo(lcReadingChildren) << "cannot start a child to read files:" << error.what();
        release(std::move(taken), false);
        return {};
    }
    bool listed = false;
    {
        std::lock_guard lock(m_mutex);
        listed = enlist(taken);
    }
    // Ended while it started: it is given nothing.
    if (!listed) {
        release(std::move(taken), false);
        throw TaskCancelled{};
    }
    return taken;
}

bool ReadingChildPool::enlist(Taken& taken) {
    if (taken.endings != m_endings) return false;
    taken.serial = ++m_serials;
    m_working.push_back({taken.serial, taken.process.get()});
    return true;
}

void ReadingChildPool::startAhead() {
    std::lock_guard lock(m_mutex);
    if (m_busy + m_idle.size() > 0 || m_settings.childCount == 0) return;
    // An earlier start ahead has handed its child over (it counted as busy until then): the reaper joins its
    // thread, which may still be ending a child started for nothing.
    if (m_ahead.joinable()) m_reaper.join(std::move(m_ahead));
    m_ahead = std::thread([this, startedAfter = m_endings] {
        std::unique_ptr<ReadingChildProcess> process;
        try {
            process = ReadingChildProcess::start(m_settings, m_aheadCancellation, m_settings.limits.fileBytesFor(0));
            noteFence(*process);
        } catch (const TaskCancelled&) {
        } catch (const std::exception& error) {
            if (!m_startFailed.exchange(true))
                qCInfo(lcReadingChildren) << "cannot start a child to read files:" << error.what();
        }
        finishStartAhead(std::move(process), startedAfter);
    });
    ++m_busy;
    ++m_startingAhead;
}

void ReadingChildPool::noteFence(const ReadingChildProcess& process) {
    const ChildFence& fence = process.fence();
    if (fence.isWhole() || m_saidUnfenced.exchange(true)) return;
    // Once: every child of the program starts on the same kernel. The user is told by each run's report
    // (takeUnfencedReading()), or the gallery's footer (readsUnfenced()); which part failed is for whoever
    // asks for this category.
    qCInfo(lcReadingChildren).nospace() << "files are read unfenced by " << m_settings.program << ":"
                                        << (fence.filtered ? "" : " no system-call filter")
                                        << (fence.landlockAbi > 0
                                                ? ""
                                                : " no Landlock (every file of the user is readable by name)");
}

void ReadingChildPool::finishStartAhead(std::unique_ptr<ReadingChildProcess> process, quint64 startedAfter) {
    {
        std::lock_guard lock(m_mutex);
        --m_startingAhead;
        --m_busy;
        if (process && startedAfter == m_endings) {
            m_idle.push_back(std::move(process));
            idleChanged();
        }
    }
    // The request it was promised to, whichever thread that is.
    m_freed.notify_all();
    m_reaper.end(std::move(process));  // ended meanwhile
}

bool ReadingChildPool::release(Taken taken, bool keep) {
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        --m_busy;
        ended = taken.endings != m_endings;
        // No ending may reach it any more.
        std::erase_if(m_working, [&](const Working& each) { return each.serial == taken.serial; });
        if (taken.process && keep && !ended) {
            m_idle.push_back(std::move(taken.process));
            idleChanged();
        }
    }
    m_freed.notify_one();
    // One still running (it answered, but the pool was ended meanwhile; or it started after an ending) is
    // the reaper's to end: the asking thread waits for no child. A stopped one's work folder goes here,
    // outside the lock.
    if (taken.process && taken.process->processId() > 0)
        m_reaper.end(std::move(taken.process));
    else
        taken.process.reset();
    return ended;
}

void ReadingChildPool::idleChanged() {
    std::vector<std::pair<pid_t, int>> idle;
    for (const auto& process : m_idle) idle.emplace_back(process->processId(), process->socketDescriptor());
    m_reaper.watch(std::move(idle));
}

std::unique_ptr<ReadingChildProcess> ReadingChildPool::takeIdle(pid_t pid) {
    std::lock_guard lock(m_mutex);
    const auto found =
        std::find_if(m_idle.begin(), m_idle.end(), [pid](const auto& process) { return process->processId() == pid; });
    if (found == m_idle.end()) return nullptr;
    std::unique_ptr<ReadingChildProcess> process = std::move(*found);
    m_idle.erase(found);
    idleChanged();
    return process;
}

void ReadingChildPool::endChildren() {
    std::lock_guard lock(m_mutex);
    ++m_endings;
    // Each idle one ends at the end of its input, at once: it is waiting for a request.
    for (auto& process : m_idle) {
        process->interrupt();
        m_reaper.end(std::move(process));
    }
    m_idle.clear();
    idleChanged();
    // One at work holds what it was given until it answers: its request ends now.
    for (const Working& working : m_working) working.process->interrupt();
}

ReadingChildProcess::Exchange ReadingChildPool::exchange(const ChildRequest& request, qint64 fileBytes) {
    const CancellationToken token = CancellationToken::current();
    Taken taken = acquire(token, m_settings.limits.fileBytesFor(fileBytes));
    if (!taken.process) {
        ReadingChildProcess::Exchange unstarted;
        unstarted.ending = ReadingChildProcess::Ending::notStarted;
        return unstarted;
    }
    if (!taken.process->fence().isWhole()) m_readUnfenced.store(true);
    ReadingChildProcess::Exchange result;
    try {
        result = taken.process->exchange(request, m_settings.limits.wallClockFor(fileBytes), token);
    } catch (...) {
        release(std::move(taken), false);
        throw;
    }
    // A child that did not answer is gone, and its work folder with it, before anyone is told.
    const bool answered = result.ending == ReadingChildProcess::Ending::answered;
    const bool ended = release(std::move(taken), answered);
    // A request ended by endChildren() is cancelled, not a child that failed on its file.
    if (result.ending == ReadingChildProcess::Ending::cancelled || (ended && !answered)) throw TaskCancelled{};
    return result;
}

}  // namespace nuvra
