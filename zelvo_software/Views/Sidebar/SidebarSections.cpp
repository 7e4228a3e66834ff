/*
 * Decides which sidebar sections appear, in what order and under which header, with no widget
 * involved. Stored settings are read into a plain struct, which is combined with what the lists
 * hold to give an ordered list of sections. Each section's header is looked up separately.
 */
#include "Views/Sidebar/SidebarSections.h"

#include <QString>

#include "Core/Localization.h"
#include "Core/SettingsStore.h"

namespace nuvra {

SidebarDisplaySettings SidebarDisplaySettings::read(const SettingsStore& store) {
    SidebarDisplaySettings settings;
    // Each field is passed in as its own fallback while it still holds the struct's default, so
    // the defaults are written down in one place.
    const auto stored = [&](const char* key, bool fallback) {
        return store.boolValue(QString::fromLatin1(key)).value_or(fallback);
    };
    settings.showDesktopFiles = stored(showDesktopFilesKey, settings.showDesktopFiles);
    settings.showOperationHistory = stored(showOperationHistoryKey, settings.showOperationHistory);
    settings.showPerformanceMetrics = stored(showPerformanceMetricsKey, settings.showPerformanceMetrics);
    return settings;
}

// A new switch must be added here as well as in read, or its key will not be recognised.
bool SidebarDisplaySettings::isDisplayKey(const QString& key) {
    return key == QLatin1String(showDesktopFilesKey) || key == QLatin1String(showOperationHistoryKey) ||
           key == QLatin1String(showPerformanceMetricsKey);
}

QList<SidebarSection> visibleSidebarSections(const SidebarDisplaySettings& settings,
                                             const SidebarListPresence& lists) {
    // The order of the appends is the order of the result. Default settings and empty lists give
    // performance, navigator, history.
    QList<SidebarSection> sections;
    if (settings.showPerformanceMetrics) sections.append(SidebarSection::performance);
    sections.append(SidebarSection::navigator);
    if (lists.hasRecentVaults) sections.append(SidebarSection::recentVaults);
    if (settings.showOperationHistory) sections.append(SidebarSection::history);
    if (lists.hasRecoveryJobs || lists.hasRecoveryArtifacts) sections.append(SidebarSection::recovery);
    if (settings.showDesktopFiles) sections.append(SidebarSection::desktop);
    return sections;
}

const char* sidebarSectionHeader(SidebarSection section) {
    switch (section) {
        case SidebarSection::performance:
            return NUVRA_TEXT("Performans");
        case SidebarSection::navigator:
            return NUVRA_TEXT("Gezgin");
        case SidebarSection::recentVaults:
            return NUVRA_TEXT("Son Açılanlar");
        case SidebarSection::history:
            return NUVRA_TEXT("Geçmiş");
        case SidebarSection::recovery:
            return NUVRA_TEXT("Kurtarma Merkezi");
        case SidebarSection::desktop:
            return NUVRA_TEXT("Masaüstü");
    }
    // Without a default case, compilers can warn about an enumerator left out of the switch; this
    // line serves only values that match no case.
    return "";
}

}  // namespace nuvra
