#pragma once

#include <QList>
#include <QString>

namespace nuvra {

class SettingsStore;

// The sidebar's sections, in the order they stand.
enum class SidebarSection { performance, navigator, recentVaults, history, recovery, desktop };

// The three display switches the sidebar reads from the settings store (the settings window writes them).
struct SidebarDisplaySettings {
    static constexpr const char* showDesktopFilesKey = "showDesktopFiles";
    static constexpr const char* showOperationHistoryKey = "showOperationHistory";
    static constexpr const char* showPerformanceMetricsKey = "showPerformanceMetrics";

    bool showDesktopFiles = false;
    bool showOperationHistory = true;
    bool showPerformanceMetrics = true;

    // A missing key, or one holding no Boolean, reads as its default above.
    static SidebarDisplaySettings read(const SettingsStore& store);
    static bool isDisplayKey(const QString& key);
};

// What of the engine's lists decides a section (only whether each is empty).
struct SidebarListPresence {
    bool hasRecentVaults = false;
    bool hasRecoveryJobs = false;
    bool hasRecoveryArtifacts = false;
};

// The sections shown, in order; a hidden one leaves nothing behind.
QList<SidebarSection> visibleSidebarSections(const SidebarDisplaySettings& settings,
                                             const SidebarListPresence& lists);

// The section's header, a key of the string table.
const char* sidebarSectionHeader(SidebarSection section);

}  // namespace nuvra
