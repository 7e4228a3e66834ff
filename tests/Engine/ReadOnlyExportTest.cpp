// Read-only mode is the engine's rule, not only the windows': every road that writes the open vault's
// content out is refused while it is on, a queued export job replayed from the recovery centre or from a
// notification among them, with the message the windows give; nothing is written and the job stays queued.

#include <gtest/gtest.h>

#include <QDir>
#include <QUuid>
#include <functional>

#include "Core/SettingsStore.h"
#include "Engine/Desktop/NotificationController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/RecoveryFixture.h"
#include "Engine/Session/SessionController.h"
#include "Engine/Session/VaultClosing.h"
#include "Platform/SecurityScopedBookmark.h"

namespace nuvra {
namespace {

using testing::RecoveryFixture;

class ReadOnlyExport : public RecoveryFixture {
protected:
    void SetUp() override {
        RecoveryFixture::SetUp();
        m_out = folder() + "/out";
        ASSERT_TRUE(QDir().mkpath(m_out));
        m_vault = pack();
    }

    // A queued export of the whole vault (no item) or of one item into the out folder.
    RecoveryJobRecord exportJob(ArchiveEngine& engine, std::optional<QString> item) {
        const RecoveryScopedURL out{m_out, SecurityScopedBookmark::create(m_out)};
        ExtractionRecoveryPayload payload{
            engine.recoveryQueue().makeRecoveryArchiveAccess(m_vault, std::nullopt,
                                                             SecureBytes::copyOf(QByteArray(kPassword))),
            out, item, std::nullopt};
        return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                RecoveryJobKind::extraction,
                QStringLiteral("Kasayı yeniden dışa aktar"),
                QStringLiteral("iş"),
                std::nullopt,
                Date::now(),
                "extract:" + item.value_or("*"),
                RecoveryJobPayload::extraction(payload)};
    }

    ArchiveItem fileItem(ArchiveEngine& engine) {
        for (const ArchiveItem& item : engine.openVault().previewItems())
            if (item.path == QStringLiteral("Belgeler/not.txt")) return item;
        ADD_FAILURE() << "no item";
        return {};
    }

    QString m_out;
    QString m_vault;
};

TEST_F(ReadOnlyExport, EveryExportRoadIsRefusedWhileReadOnlyIsOn) {
    enum class Start { direct, recoveryCentre, notification };
    const struct {
        const char* name;
        bool vaultOpen;
        bool wholeVault;
        Start start;
    } roads[] = {
        {"the whole vault, asked directly", true, true, Start::direct},
        {"one item, asked directly", true, false, Start::direct},
        {"a queued whole export, from the recovery centre", true, true, Start::recoveryCentre},
        {"a queued item export, from the recovery centre", true, false, Start::recoveryCentre},
        {"a queued whole export, from a notification", true, true, Start::notification},
        {"a queued item export, from a notification", true, false, Start::notification},
        {"a queued export whose vault is closed, from the recovery centre", false, true, Start::recoveryCentre},
        {"a queued export whose vault is closed, from a notification", false, false, Start::notification},
    };
    store().setValue(QStringLiteral("readOnlyPreviewMode"), true);
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        ArchiveEngine& engine = recoveryEngine();
        if (road.vaultOpen) openInEngine(engine, m_vault, false);
        const std::optional<QString> item =
            road.wholeVault ? std::nullopt : std::optional<QString>(QStringLiteral("Belgeler/not.txt"));
        std::optional<RecoveryJobRecord> job;
        switch (road.start) {
            case Start::direct:
                if (road.wholeVault)
                    engine.openVault().exportAllContents(m_out);
                else
                    engine.openVault().exportItem(fileItem(engine), m_out);
                break;
            case Start::recoveryCentre:
                job = exportJob(engine, item);
                engine.recoveryQueue().enqueueRecoveryJob(*job);
                engine.recovery().retryRecoveryJob(job->id);
                break;
            case Start::notification:
                job = exportJob(engine, item);
                engine.recoveryQueue().enqueueRecoveryJob(*job);
                emit engine.notifications().retryRequested(job->id);
                break;
        }
        waitForQueueToRest(engine);
        EXPECT_TRUE(QDir(m_out).isEmpty()) << "something was written";
        ASSERT_TRUE(engine.operations().appAlert().has_value());
        EXPECT_EQ(engine.operations().appAlert()->title, QStringLiteral("Salt Okunur Önizleme"));
        EXPECT_EQ(engine.operations().appAlert()->message, QStringLiteral("Dışa aktarma salt okunur modda kapalıdır."));
        // A closed vault is not reopened for an export that cannot run.
        EXPECT_EQ(engine.openVault().isPreviewMode(), road.vaultOpen);
        if (job) EXPECT_TRUE(queuedIDs(engine).contains(job->id)) << "the job left the queue";
        engine.recovery().clearRecoveryJobs();  // the next row's engine reads the same store
        engine.closing().lockVault();
    }
}

// Turned off again, the same replay writes the export: the refusal is the mode's, not the road's.
TEST_F(ReadOnlyExport, WithReadOnlyOffTheReplayWritesTheExport) {
    store().setValue(QStringLiteral("readOnlyPreviewMode"), false);
    ArchiveEngine& engine = recoveryEngine();
    openInEngine(engine, m_vault, false);
    const RecoveryJobRecord job = exportJob(engine, QStringLiteral("Belgeler/not.txt"));
    engine.recoveryQueue().enqueueRecoveryJob(job);
    engine.recovery().retryRecoveryJob(job.id);
    waitForQueueToRest(engine);
    EXPECT_TRUE(QFile::exists(m_out + "/not.txt"));
    EXPECT_FALSE(queuedIDs(engine).contains(job.id));
    engine.closing().lockVault();
}

}  // namespace
}  // namespace nuvra
