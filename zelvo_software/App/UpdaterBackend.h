#pragma once

#include <QObject>
#include <QString>

namespace nuvra {

// The updater's error domain and the codes the update checker tells apart.
inline constexpr const char* kUpdaterErrorDomain = "com.zelvosoftware.nuvra.updater";
enum UpdaterErrorCode : int {
    kUpdaterNoUpdateError = 1001,
    kUpdaterInstallationNotWritableError = 1003,  // the program's folder cannot be written
    kUpdaterInstallationRootMissingError = 1005,  // the program does not run from an installed place
    kUpdaterFeedError = 2001,                     // the feed could not be read
    kUpdaterInstallationCanceledError = 4007,
    kUpdaterInstallationAuthorizeLaterError = 4008,
};

struct UpdaterError {
    QString domain;
    int code = 0;
    QString description;  // in the interface language
};

// What the update checker needs of an updater: whether a check may start, the automatic-check setting,
// the check itself, and the outcome of each check as signals, delivered on the GUI thread.
class UpdaterBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    // Reading the setting afterwards gives the value in effect.
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    // A check that the user asked for; its outcome arrives through the signals.
    virtual void checkForUpdates() = 0;

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void automaticallyChecksForUpdatesChanged(bool enabled);
    void didFinishLoadingFeed();
    void didFindValidUpdate(const QString& displayVersion, const QString& version);
    void didNotFindUpdate();
    void didAbortWithError(const nuvra::UpdaterError& error);
    // Last for every check.
    void didFinishUpdateCycle();
};

}  // namespace nuvra

Q_DECLARE_METATYPE(nuvra::UpdaterError)
