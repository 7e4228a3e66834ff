#pragma once

#include <QString>
#include <optional>

#include "Engine/PackagingVerificationPlan.h"
#include "Models/Argon2idSecurityMode.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

class SettingsStore;

// The settings the engine itself reads and writes, each under its plain key with its fallback. Most are
// read afresh at each use, so a change in the settings window counts from the next use on.
class EnginePreferences {
public:
    // Keys.
    static constexpr const char* defaultCompressionKey = "defaultCompression";
    static constexpr const char* argon2idSecurityModeKey = "argon2idSecurityMode";
    static constexpr const char* previewSearchScopeKey = "previewSearchScope";
    static constexpr const char* packagingVerificationModeKey = "packagingVerificationMode";
    static constexpr const char* autoVerifyAfterPackagingKey = "autoVerifyAfterPackaging";
    static constexpr const char* lockWhenBackgroundedKey = "lockWhenBackgrounded";
    static constexpr const char* rememberRecentVaultsKey = "rememberRecentVaults";
    static constexpr const char* showCompletionNotificationsKey = "showCompletionNotifications";
    static constexpr const char* showDesktopFilesKey = "showDesktopFiles";
    static constexpr const char* readOnlyPreviewModeKey = "readOnlyPreviewMode";
    static constexpr const char* desktopBookmarkKey = "desktopDirectoryBookmark";
    static constexpr const char* operationHistoryKey = "operationHistory";
    static constexpr const char* recentsKey = "recentVaults";
    static constexpr const char* recoveryJobsKey = "recoveryJobs";

    // Above this many bytes the smart mode verifies in the background (256 MiB and more).
    static constexpr qint64 smartInlineLimit = 268'435'455;

    // The three settings the controllers mirror in observable properties (creation and search).
    struct Mirrored {
        CompressionLevel compressionLevel = CompressionLevel::normal;
        Argon2idSecurityMode argon2idSecurityMode = Argon2idSecurityMode::standard;
        PreviewSearchScope previewSearchScope = PreviewSearchScope::names;
    };

    explicit EnginePreferences(SettingsStore& store) : m_store(store) {}

    SettingsStore& store() const { return m_store; }

    // The start-up load: every enumerated setting that is missing, or holds anything but one of its raw
    // values spelled exactly, is written back as its default, so that afterwards each holds a known value.
    Mirrored load();

    void storeArgon2idSecurityMode(Argon2idSecurityMode mode);
    void storePreviewSearchScope(PreviewSearchScope scope);

    // Absent or not a Boolean (text such as "no" included): true.
    bool autoVerifyAfterPackaging() const;
    // Absent: on. Otherwise the stored value read as a Boolean.
    bool lockWhenBackgrounded() const;
    // Absent: off. Otherwise the stored value read as a Boolean.
    bool rememberRecentVaults() const;
    bool showCompletionNotifications() const;
    bool showDesktopFiles() const;
    // Absent: off. While on, nothing of the open vault is exported, whoever asks.
    bool readOnlyPreviewMode() const;

    PackagingVerificationPlan verificationPlan(bool autoVerify, std::optional<qint64> inputBytes,
                                               std::optional<qint64> outputBytes) const;

    // The rule of the smart mode alone.
    static PackagingVerificationPlan smartPlan(std::optional<qint64> inputBytes, std::optional<qint64> outputBytes);

private:
    // A stored value read as the platform reads a Boolean: a Boolean as it is, a number as non-zero,
    // a text as true when it starts (after blanks and a sign) with "Y", "y", "T", "t" or a digit 1 to 9.
    std::optional<bool> storedBoolean(const char* key) const;

    SettingsStore& m_store;
};

}  // namespace nuvra
