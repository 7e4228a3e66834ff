#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace nuvra {

// The update checker as the updates page sees it. The application's checker lives above the windows,
// so the application hands the settings window an adapter of this shape.
enum class SettingsUpdateKind { none, normal, critical, mandatory };

struct SettingsUpdateStatus {
    bool canCheckForUpdates = false;
    bool automaticallyChecksForUpdates = false;
    QString statusMessage;
    std::optional<QString> statusDetail;
    bool hasStatusError = false;
    std::optional<QString> lastCheckText;
    SettingsUpdateKind latestUpdateKind = SettingsUpdateKind::none;
    std::optional<QString> latestUpdateVersionText;
    bool requiresMandatoryUpdate = false;
};

class SettingsUpdateSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual SettingsUpdateStatus status() const = 0;
    // "v2.2 (4)".
    virtual QString installedVersionText() const = 0;
    virtual void checkForUpdates() = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;

signals:
    // Any field of status() changed.
    void changed();
};

// The telemetry controller as the privacy page and the settings window's handlers see it.
class SettingsTelemetrySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<QString> lastStatusText() const = 0;
    // Whether the latest status reports a send that failed.
    virtual bool lastSendFailed() const = 0;
    virtual void configure() = 0;
    virtual void setSharingEnabled(bool enabled) = 0;

signals:
    void changed();
};

}  // namespace nuvra
