#include "Metadata/Isolation/ScrubWorkerPool.h"

#include <QLoggingCategory>
#include <algorithm>

#include "Core/ComputePool.h"
#include "Metadata/Isolation/ScrubWorkerProgram.h"

namespace nuvra {

namespace {

// Why a child could not start is said to the user once, in their language, by the audit and the pack; the
// technical reason stays off their terminal unless this category is asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcScrubWorkers, "com.zelvosoftware.archive.ScrubWorkers", QtWarningMsg)

std::shared_ptr<ScrubWorkerPool> poolOf(QString program) {
    ScrubWorkerSettings settings;
    settings.program = std::move(program);
    settings.childCount = std::max<std::size_t>(1, ComputePool::shared().threadCount());
    return std::make_shared<ScrubWorkerPool>(std::move(settings));
}

}  // namespace

ScrubWorkerPool::~ScrubWorkerPool() {
    m_aheadCancellation.cancel();
    if (m_ahead.joinable()) m_ahead.join();
    std::vector<std::unique_ptr<ScrubWorkerProcess>> idle;
    {
        std::lock_guard lock(m_mutex);
        idle.swap(m_idle);
    }
}

const std::shared_ptr<ScrubWorkerPool>& ScrubWorkerPool::shared() {
    static const std::shared_ptr<ScrubWorkerPool> pool = poolOf(ScrubWorkerProgram::path());
    return pool;
}

const std::shared_ptr<ScrubWorkerPool>& ScrubWorkerPool::sharedForMovies() {
    static const std::shared_ptr<ScrubWorkerPool> pool = poolOf(ScrubWorkerProgram::moviePath());
    return pool;
}

const std::shared_ptr<ScrubWorkerPool>& ScrubWorkerPool::sharedForPreviews() { return previewSlot(); }

std::shared_ptr<ScrubWorkerPool>& ScrubWorkerPool::previewSlot() {
    static std::shared_ptr<ScrubWorkerPool> pool = [] {
        ScrubWorkerSettings settings;
        settings.program = ScrubWorkerProgram::previewPath();
        settings.limits = previewWorkerLimits();
        return std::make_shared<ScrubWorkerPool>(std::move(settings));
    }();
    return pool;
}

std::vector<pid_t> ScrubWorkerPool::idleProcessIds() const {
    std::lock_guard lock(m_mutex);
    std::vector<pid_t> ids;
    for (const auto& process : m_idle) ids.push_back(process->processId());
    return ids;
}

ScrubWorkerPool::Taken ScrubWorkerPool::acquire(const CancellationToken& token) {
    Taken taken;
    std::vector<std::unique_ptr<ScrubWorkerProcess>> dead;
    {
        std::unique_lock lock(m_mutex);
        while (!taken.process) {
            while (!m_idle.empty() && !taken.process) {
                std::unique_ptr<ScrubWorkerProcess> candidate = std::move(m_idle.back());
                m_idle.pop_back();
                if (candidate->isUsable())
                    taken.process = std::move(candidate);
                else
                    dead.push_back(std::move(candidate));
            }
            if (taken.process) break;
            // A child starting ahead that no other request waits for is this one's: the rest of its start
            // is shorter than a whole start of another.
            const bool awaitAhead = m_startingAhead > m_awaitingAhead;
            if (!awaitAhead && m_busy + m_idle.size() < m_settings.childCount) break;
            token.throwIfCancelled();
            if (awaitAhead) ++m_awaitingAhead;
            m_freed.wait_for(lock, kScrubWorkerCancellationPoll);
            if (awaitAhead) --m_awaitingAhead;
        }
        ++m_busy;
        taken.endings = m_endings;
        if (taken.process) enlist(taken);
    }
    dead.clear();  // their work folders go outside the lock
    if (taken.process) return taken;
    try {
        taken.process = ScrubWorkerProcess::start(m_settings, token);
        noteFence(*taken.process);
    } catch (const TaskCancelled&) {
        release(std::move(taken), false);
        throw;
    } catch (const std::exception& error) {
        // Once a run: the run's report says it to the user (IsolatedMetadataSanitizer::takeUnstartedReader).
        if (!m_startFailed.exchange(true))
            qCInfo(lcScrubWorkers) << "cannot start a child to read files:" << error.what();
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

bool ScrubWorkerPool::enlist(Taken& taken) {
    if (taken.endings != m_endings) return false;
    taken.serial = ++m_serials;
    m_working.push_back({taken.serial, taken.process.get(), taken.endings});
    return true;
}

void ScrubWorkerPool::startAhead() {
    std::lock_guard lock(m_mutex);
    if (m_busy + m_idle.size() > 0 || m_settings.childCount == 0) return;
    // An earlier start ahead has handed its child over (it counted as busy until then): its thread only
    // has to return.
    if (m_ahead.joinable()) m_ahead.join();
    m_ahead = std::thread([this, startedAfter = m_endings] {
        std::unique_ptr<ScrubWorkerProcess> process;
        try {
            process = ScrubWorkerProcess::start(m_settings, m_aheadCancellation);
            noteFence(*process);
        } catch (const TaskCancelled&) {
        } catch (const std::exception& error) {
            if (!m_startFailed.exchange(true))
                qCInfo(lcScrubWorkers) << "cannot start a child to read files:" << error.what();
        }
        finishStartAhead(std::move(process), startedAfter);
    });
    ++m_busy;
    ++m_startingAhead;
}

void ScrubWorkerPool::noteFence(const ScrubWorkerProcess& process) {
    const ChildFence& fence = process.fence();
    if (fence.isWhole() || m_saidUnfenced.exchange(true)) return;
    // Once: every child of the program starts on the same kernel. The user is told by each run's report
    // (takeUnfencedReading()), or the gallery's footer (readsUnfenced()); which part failed is for whoever
    // asks for this category.
    qCInfo(lcScrubWorkers).nospace()
        << "files are read unfenced by " << m_settings.program << ":"
        << (fence.filtered ? "" : " no system-call filter")
        << (fence.landlockAbi > 0 ? "" : " no Landlock (every file of the user is readable by name)");
}

void ScrubWorkerPool::finishStartAhead(std::unique_ptr<ScrubWorkerProcess> process, quint64 startedAfter) {
    {
        std::lock_guard lock(m_mutex);
        --m_startingAhead;
        --m_busy;
        if (process && startedAfter == m_endings) m_idle.push_back(std::move(process));
    }
    // The request it was promised to, whichever thread that is.
    m_freed.notify_all();
    process.reset();  // ended meanwhile: it goes, outside the lock
}

bool ScrubWorkerPool::release(Taken taken, bool keep) {
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        --m_busy;
        ended = taken.endings != m_endings;
        const auto working = std::find_if(m_working.begin(), m_working.end(),
                                          [&](const Working& each) { return each.serial == taken.serial; });
        if (taken.process && keep && !ended) {
            m_idle.push_back(std::move(taken.process));
            if (working != m_working.end()) m_working.erase(working);
        } else if (working != m_working.end()) {
            working->process = nullptr;  // no ending may reach it any more; one waits for it to be reaped
        }
    }
    m_freed.notify_one();
    taken.process.reset();  // reaped outside the lock
    if (taken.serial) {
        {
            std::lock_guard lock(m_mutex);
            std::erase_if(m_working, [&](const Working& each) { return each.serial == taken.serial; });
        }
        m_settled.notify_all();
    }
    return ended;
}

void ScrubWorkerPool::endChildren() {
    std::vector<std::unique_ptr<ScrubWorkerProcess>> idle;
    quint64 ending = 0;
    {
        std::lock_guard lock(m_mutex);
        ending = ++m_endings;
        idle.swap(m_idle);
        // One at work holds what it was given until it answers: its request ends now.
        for (const Working& working : m_working)
            if (working.process) working.process->interrupt();
    }
    // Each idle one ends at the end of its input, at once: it is waiting for a request.
    idle.clear();
    std::unique_lock lock(m_mutex);
    m_settled.wait_for(lock, kScrubWorkerEndingWait, [&] {
        return std::none_of(m_working.begin(), m_working.end(),
                            [&](const Working& working) { return working.takenAfter < ending; });
    });
}

ScrubWorkerProcess::Exchange ScrubWorkerPool::exchange(const ScrubRequest& request, qint64 fileBytes) {
    const CancellationToken token = CancellationToken::current();
    Taken taken = acquire(token);
    if (!taken.process) {
        ScrubWorkerProcess::Exchange unstarted;
        unstarted.ending = ScrubWorkerProcess::Ending::notStarted;
        return unstarted;
    }
    if (!taken.process->fence().isWhole()) m_readUnfenced.store(true);
    ScrubWorkerProcess::Exchange result;
    try {
        result = taken.process->exchange(request, m_settings.limits.wallClockFor(fileBytes), token);
    } catch (...) {
        release(std::move(taken), false);
        throw;
    }
    // A child that did not answer is gone, and its work folder with it, before anyone is told.
    const bool answered = result.ending == ScrubWorkerProcess::Ending::answered;
    const bool ended = release(std::move(taken), answered);
    // A request ended by endChildren() is cancelled, not a child that failed on its file.
    if (result.ending == ScrubWorkerProcess::Ending::cancelled || (ended && !answered)) throw TaskCancelled{};
    return result;
}

}  // namespace nuvra
