/*
 * Runs the settings change handlers against a real store in a temporary folder and a recorder that
 * stands in for the operations they trigger. A test writes a setting, the handlers notice the
 * change during that write, and the names collected by the recorder are compared at once, without
 * an event loop. Changes are reported only between windowAppeared and windowDisappeared. Since
 * appearing records steps of its own, tests clear the list before the change they want to observe.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "Core/SettingsStore.h"
#include "Views/Settings/BoundSettings.h"
#include "Views/Settings/SettingsChangeHandlers.h"
#include "Views/Settings/SettingsOperations.h"

namespace nuvra {
namespace {

// Records every call in order.
class SettingsRecordingOperations : public SettingsOperations {
public:
    QStringList calls;
    // The answer of storedShowDesktopFiles. That query leaves no entry in calls, so the expected
    // lists below do not show it.
    bool desktopSettingReadsBack = true;
    // Picks the branch taken when desktop files are switched on: false leads to
    // requestDesktopAccess, true to refreshDesktopFiles and startDesktopMonitor.
    bool bookmarkResolves = false;

    void forgetRecentVaults() override { calls << "forgetRecentVaults"; }
    bool storedShowDesktopFiles() const override { return desktopSettingReadsBack; }
    bool resolveDesktopBookmark() override {
        calls << "resolveDesktopBookmark";
        return bookmarkResolves;
    }
    void refreshDesktopFiles() override { calls << "refreshDesktopFiles"; }
    void startDesktopMonitor() override { calls << "startDesktopMonitor"; }
    void requestDesktopAccess() override { calls << "requestDesktopAccess"; }
    void refreshDesktopAccessIfEnabled() override { calls << "refreshDesktopAccessIfEnabled"; }
    void setCompletionNotificationsEnabled() override { calls << "setCompletionNotificationsEnabled"; }
    void refreshNotificationPermissionState() override { calls << "refreshNotificationPermissionState"; }
    void remeasureTemporaryStorage() override { calls << "remeasureTemporaryStorage"; }
    void setTelemetrySharingEnabled(bool enabled) override {
        // The argument goes into the entry so that switching on and switching off can be told
        // apart.
        calls << (enabled ? "setTelemetrySharingEnabled(true)" : "setTelemetrySharingEnabled(false)");
    }
    void configureTelemetry() override { calls << "configureTelemetry"; }
};

class SettingsChangeHandlersTest : public ::testing::Test {
protected:
    // Must be declared before m_store, whose initializer takes its path from here. Destruction
    // runs the other way, so the store is gone before its folder is deleted.
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store = std::make_unique<SettingsStore>(m_folder.filePath("settings.json"));
    SettingsRecordingOperations m_operations;
};

TEST_F(SettingsChangeHandlersTest, AppearingRunsItsStepsInOrder) {
    SettingsChangeHandlers handlers(*m_store, m_operations);
    handlers.windowAppeared();
    EXPECT_EQ(m_operations.calls, QStringList({"refreshDesktopAccessIfEnabled", "refreshNotificationPermissionState",
                                               "remeasureTemporaryStorage", "configureTelemetry"}));
    m_operations.calls.clear();
    // The window counts as shown by now, so this write already records
    // setCompletionNotificationsEnabled. The second clear drops that entry, leaving only what the
    // next appearance adds.
    writeSetting(*m_store, BoundSetting::showCompletionNotifications, true);
    m_operations.calls.clear();
    handlers.windowAppeared();  // every showing, with the notification request last while it is on
    EXPECT_EQ(m_operations.calls,
              QStringList({"refreshDesktopAccessIfEnabled", "refreshNotificationPermissionState",
                           "remeasureTemporaryStorage", "configureTelemetry", "setCompletionNotificationsEnabled"}));
}

TEST_F(SettingsChangeHandlersTest, EachHandledSettingCallsOncePerRealChange) {
    struct Case {
        BoundSetting setting;
        QStringList whenOn;
        QStringList whenOff;
    };
    // An empty list means the change must trigger nothing. The desktop row expects
    // requestDesktopAccess because the recorder's bookmark does not resolve by default.
    const Case cases[] = {
        {BoundSetting::rememberRecentVaults, {}, {"forgetRecentVaults"}},
        {BoundSetting::showDesktopFiles,
         {"resolveDesktopBookmark", "requestDesktopAccess"},
         {"refreshDesktopAccessIfEnabled"}},
        {BoundSetting::showCompletionNotifications, {"setCompletionNotificationsEnabled"}, {}},
        {BoundSetting::shareUsageStatistics, {"setTelemetrySharingEnabled(true)"}, {"setTelemetrySharingEnabled(false)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(storeKey(c.setting).toStdString());
        // Built anew for each row and destroyed at its end, so one row's handlers cannot record
        // into the next. The store is shared, which is why a row finishes by removing its key.
        SettingsChangeHandlers handlers(*m_store, m_operations);
        handlers.windowAppeared();
        m_operations.calls.clear();

        // The default (off) written explicitly is no change of the bound value.
        writeSetting(*m_store, c.setting, false);
        EXPECT_TRUE(m_operations.calls.isEmpty());
        writeSetting(*m_store, c.setting, true);
        EXPECT_EQ(m_operations.calls, c.whenOn);
        m_operations.calls.clear();
        // Writing true over true must stay silent: what counts is a changed value, not a write.
        writeSetting(*m_store, c.setting, true);
        EXPECT_TRUE(m_operations.calls.isEmpty());
        writeSetting(*m_store, c.setting, false);
        EXPECT_EQ(m_operations.calls, c.whenOff);
        m_operations.calls.clear();
        m_store->remove(storeKey(c.setting));  // back to the default: still off
        EXPECT_TRUE(m_operations.calls.isEmpty());
    }
}

TEST_F(SettingsChangeHandlersTest, TheStartingValueNeverFires) {
    // Values stored before the handlers exist are their starting point, so neither of these may be
    // reported later.
    writeSetting(*m_store, BoundSetting::shareUsageStatistics, true);
    writeSetting(*m_store, BoundSetting::showDesktopFiles, true);
    SettingsChangeHandlers handlers(*m_store, m_operations);
    // Changes while the window is not shown move the starting point only.
    writeSetting(*m_store, BoundSetting::rememberRecentVaults, true);
    handlers.windowAppeared();
    m_operations.calls.clear();
    // Both settings are already true, the second since the write made before the window appeared,
    // so neither line is a change.
    writeSetting(*m_store, BoundSetting::shareUsageStatistics, true);
    writeSetting(*m_store, BoundSetting::rememberRecentVaults, true);
    EXPECT_TRUE(m_operations.calls.isEmpty());
    handlers.windowDisappeared();
    // A real change from true to false. With the window shown it would record forgetRecentVaults.
    writeSetting(*m_store, BoundSetting::rememberRecentVaults, false);
    EXPECT_TRUE(m_operations.calls.isEmpty());
}

TEST_F(SettingsChangeHandlersTest, DesktopSwitchedOnUsesAStoredGrantOrAsksForOne) {
    SettingsChangeHandlers handlers(*m_store, m_operations);
    handlers.windowAppeared();
    m_operations.calls.clear();

    m_operations.bookmarkResolves = true;
    writeSetting(*m_store, BoundSetting::showDesktopFiles, true);
    EXPECT_EQ(m_operations.calls, QStringList({"resolveDesktopBookmark", "refreshDesktopFiles", "startDesktopMonitor"}));
    // Switching off first makes the next write of true a real change. The
    // refreshDesktopAccessIfEnabled it records is cleared away.
    writeSetting(*m_store, BoundSetting::showDesktopFiles, false);
    m_operations.calls.clear();

    // The engine's store does not read it back as on: nothing more.
    m_operations.desktopSettingReadsBack = false;
    // Not even resolveDesktopBookmark may be recorded, so the stored value has to be checked
    // before the bookmark is tried.
    writeSetting(*m_store, BoundSetting::showDesktopFiles, true);
    EXPECT_TRUE(m_operations.calls.isEmpty());
}

}  // namespace
}  // namespace nuvra
