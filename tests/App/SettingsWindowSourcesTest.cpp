/*
 * Follows one switch from the settings store to the telemetry controller and back to the status
 * text the privacy page shows. A write to the store reaches the change handlers, which pass it
 * through the engine operations and the telemetry adapter to the controller. The test reads the
 * outcome from the stored keys, the heartbeat and the notice. It goes through three states in
 * order: off at window start, switched on with a failing send, and off again.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "App/SettingsWindowSources.h"
#include "App/UsageTelemetryController.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/EngineSettingsOperations.h"
#include "Views/Settings/PrivacyPageState.h"
#include "Views/Settings/SettingsChangeHandlers.h"

namespace nuvra {
namespace {

// The settings window's usage-statistics switch, through its handler and the application's adapter, on
// a real controller whose sends cannot leave the machine (no endpoint: every send fails at once).
TEST(SettingsWindowSourcesTest, SharingSwitchedOnAndOffChangesTheStoredKeys) {
    QTemporaryDir folder;
    SettingsStore store(folder.filePath("settings.json"));
    ArchiveEngine engine(store, false);
    UsageTelemetryController::Options options;
    options.endpoint = std::nullopt;
    options.clock = [] { return 1'000'000.0; };
    options.systemVersion = [] { return QStringLiteral("Linux"); };
    UsageTelemetryController controller(store, options);
    AppSettingsTelemetrySource telemetry(controller, engine);
    EngineSettingsOperations operations(engine, &telemetry);
    SettingsChangeHandlers handlers(store, operations);
    // Attached before windowAppeared(), so the change from the first configuration is counted too.
    QSignalSpy statuses(&telemetry, &SettingsTelemetrySource::changed);

    handlers.windowAppeared();  // configures: off
    EXPECT_EQ(telemetry.lastStatusText(), "Kullanım verileri paylaşımı kapalı.");
    EXPECT_FALSE(telemetry.lastSendFailed());
    EXPECT_EQ(PrivacyPage::statusNotice(false, telemetry.lastStatusText(), telemetry.lastSendFailed())->symbol,
              "hand.raised.fill");

    writeSetting(store, BoundSetting::shareUsageStatistics, true);
    EXPECT_EQ(store.boolValue(kShareUsageStatisticsKey), true);
    EXPECT_TRUE(store.textValue(kTelemetryInstallationIdKey).has_value());
    // A failed send does not undo the opt-in: the installation id stays stored and the heartbeat
    // runs.
    EXPECT_TRUE(controller.isHeartbeatRunning());
    // The "enabled" event could not be sent: the box says so with the warning, not the green check.
    EXPECT_EQ(telemetry.lastStatusText(), "Kullanım verileri şu an gönderilemedi.");
    EXPECT_TRUE(telemetry.lastSendFailed());
    const auto failed = PrivacyPage::statusNotice(true, telemetry.lastStatusText(), telemetry.lastSendFailed());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->symbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(failed->tint, StateTint::orange);

    // Planted by hand, 1,000 below the fixed clock, so that the later check proves a removal and
    // not just a key that was never written.
    store.setValue(kTelemetryLastSentAtKey, 999'000.0);
    writeSetting(store, BoundSetting::shareUsageStatistics, false);
    EXPECT_EQ(store.boolValue(kShareUsageStatisticsKey), false);
    EXPECT_FALSE(store.contains(kTelemetryInstallationIdKey));
    EXPECT_FALSE(store.contains(kTelemetryLastSentAtKey));
    EXPECT_FALSE(controller.isHeartbeatRunning());
    EXPECT_EQ(telemetry.lastStatusText(), "Kullanım verileri paylaşımı kapalı.");
    EXPECT_FALSE(telemetry.lastSendFailed());
    // One change at least for each of the three states; a lower bound, since a state may announce
    // itself more than once.
    EXPECT_GE(statuses.count(), 3);
}

}  // namespace
}  // namespace nuvra
