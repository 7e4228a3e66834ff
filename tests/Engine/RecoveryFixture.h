#pragma once

// An engine with a real vault to open and its recovery queue filled the way failing flows fill it: a
// comparison report whose save failed (its text kept as a secret), or a record built with the queue's own
// builders. Secrets live in memory here; the keyring program tests the keyring's half.

#include <QCoreApplication>
#include <QTest>
#include <algorithm>

#include "Core/SystemError.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenedVaultFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/RecordingWorkspace.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Models/VaultComparisonResult.h"

namespace nuvra::testing {

class RecoveryFixture : public OpenedVaultFixture {
protected:
    ArchiveEngine& recoveryEngine() {
        ArchiveEngine& engine = makeEngine();
        engine.workspace().use(&workspace);
        return engine;
    }

    static VaultComparisonResult sampleComparison() {
        ArchiveItem item;
        item.id = item.path = item.name = QStringLiteral("a.txt");
        item.size = 3;
        item.hash = QStringLiteral("a");
        return VaultComparisonResult({item}, {}, QStringLiteral("A.nv"), QStringLiteral("B.nv"), Date::now());
    }
    static ReportFileWriter::FaultInjection failingWrites() {
        return [](ReportFileWriter::Step) { throw SystemError::fromErrno(EIO, "open"); };
    }

    // Saves a comparison report that fails, as the user's save did; answers the id of its job.
    QString failReportSave(ArchiveEngine& engine, const QString& destination) {
        engineHooks().setReportWriteFaults(failingWrites());
        engine.health().exportComparisonReport(sampleComparison(), destination);
        waitWhileProcessing(engine);
        engineHooks().setReportWriteFaults({});
        return jobIDFor(engine, QStringLiteral("comparison-report:") + destination);
    }

    static QString jobIDFor(const ArchiveEngine& engine, const QString& dedupeKey) {
        for (const auto& job : engine.recovery().recoveryJobs())
            if (job->dedupeKey() == dedupeKey) return job->id();
        ADD_FAILURE() << "no job for " << dedupeKey.toStdString();
        return {};
    }
    static QStringList queuedIDs(const ArchiveEngine& engine) {
        QStringList ids;
        for (const auto& job : engine.recovery().recoveryJobs()) ids.append(job->id());
        return ids;
    }
    static std::optional<RecoveryJobRecord> recordOf(const ArchiveEngine& engine, const QString& id) {
        for (const auto& job : engine.recovery().recoveryJobs())
            if (job->id() == id) return job->record();
        return std::nullopt;
    }
    // Whether every secret the record names is still held.
    static bool secretsHeld(ArchiveEngine& engine, const RecoveryJobRecord& record) {
        const QSet<QString> accounts = RecoveryJobQueue::recoverySecretAccounts(record);
        return std::all_of(accounts.begin(), accounts.end(), [&](const QString& account) {
            return engine.recoveryQueue().transientRecoverySecrets(account) != nullptr;
        });
    }
    static bool secretsGone(ArchiveEngine& engine, const RecoveryJobRecord& record) {
        const QSet<QString> accounts = RecoveryJobQueue::recoverySecretAccounts(record);
        return std::none_of(accounts.begin(), accounts.end(), [&](const QString& account) {
            return engine.recoveryQueue().transientRecoverySecrets(account) != nullptr;
        });
    }

    static void waitWhileProcessing(ArchiveEngine& engine) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 60'000));
    }
    // Until the queue rests: stopped, no job active and no operation running.
    static void waitForQueueToRest(ArchiveEngine& engine) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !engine.recovery().isRecoveryQueueRunning() && !engine.recovery().activeRecoveryJobID() &&
                       !engine.operations().isProcessing();
            },
            60'000));
        QCoreApplication::processEvents();
    }

    static QByteArray contentsOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RecordingWorkspace workspace;
};

}  // namespace nuvra::testing
