#pragma once

// An engine that creates real vaults from a staged tree in a throwaway folder, with a file manager that
// records what it is asked to show and a checkpoint through which a test fails or cancels a step.

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

#include "Core/CancellationToken.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/NewVaultVerification.h"
#include "Engine/EngineFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/RecordingWorkspace.h"
#include "Models/ArchiveError.h"
#include "support/ArchiveTestTree.h"
#include "support/CatalogVaultWriter.h"
#include "support/CreationControllerTestPeer.h"
#include "support/Secrets.h"

namespace nuvra::testing {

// What a checkpoint does when its step is reached.
enum class StepAction { fail, cancel };

class CreationFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // No test here checks the key derivation's cost: the vaults take the cheapest.
        engineHooks().setArgon2idParameters(kFastParameters);
        m_engine = &makeEngine();
        m_engine->workspace().use(&workspace);
    }

    ArchiveEngine& engine() { return *m_engine; }

    void setMode(const char* mode, bool autoVerify = true) {
        store().setValue("packagingVerificationMode", QString::fromUtf8(mode));
        store().setValue("autoVerifyAfterPackaging", autoVerify);
    }
    void stage(const QStringList& roots, const QStringList& hidden = {}) {
        nuvra::testing::CreationControllerTestPeer::setStagingURLs(engine().creation(), roots);
        nuvra::testing::CreationControllerTestPeer::setHiddenStagingURLs(engine().creation(), hidden);
    }
    void setSizes(const StagingSizeSummary& summary) {
        nuvra::testing::CreationControllerTestPeer::setStagingSizeSummary(engine().creation(), summary);
    }

    // Fails (or cancels the task of) the `occurrence`-th arrival at `step`.
    void injectAt(CreationStep step, StepAction action, int occurrence = 1) {
        auto seen = std::make_shared<std::atomic<int>>(0);
        engineHooks().setCreationCheckpoint([step, action, occurrence, seen](CreationStep reached) {
            if (reached != step || ++*seen != occurrence) return;
            if (action == StepAction::cancel) {
                CancellationToken::current().cancel();
                throwIfCancelled();
            }
            throw ArchiveError(ArchiveError::invalidArchiveEntry);
        });
    }

    void single(const QString& destination, const QString& password = QStringLiteral("parola-1"),
                const QString& hidden = QString()) {
        QCoro::waitFor(engine().creation().startSinglePackaging(
            {destination, test::secret(password), test::secret(hidden), std::nullopt, {}}));
    }
    void batch(const QString& folder, const QString& password = QStringLiteral("parola-1")) {
        QCoro::waitFor(engine().creation().startBatchPackaging({folder, test::secret(password), std::nullopt, {}}));
    }
    // Waits until no background verification is registered any more.
    void settleBackground() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !engine().creation().hasBackgroundVerifications(); }, 60'000));
    }

    static QStringList plaintextCopies() {
        return QDir(FileService::temporaryRoot())
            .entryList({QStringLiteral("verify-*")}, QDir::AllEntries | QDir::Hidden);
    }
    static QByteArray sha256(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }
    // The newest figure, or an empty one.
    OperationPerformanceMetric newestFigure() {
        return engine().operations().recentPerformanceMetrics().isEmpty()
                   ? OperationPerformanceMetric{}
                   : engine().operations().recentPerformanceMetrics().first();
    }

    archivetest::ArchiveTestTree tree;
    RecordingWorkspace workspace;

private:
    ArchiveEngine* m_engine = nullptr;
};

}  // namespace nuvra::testing
