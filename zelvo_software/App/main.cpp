#include <QApplication>
#include <QFileInfo>
#include <QLocale>

#include "App/ApplicationShell.h"
#include "App/InterfaceTranslators.h"
#include "App/LaunchHandOver.h"
#include "Core/Localization.h"
#include "Core/ProcessProtection.h"
#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Models/AppLanguagePreference.h"
#include "Platform/DesktopEntry.h"
#include "Platform/KeyringExecutor.h"
#include "Platform/SingleInstanceChannel.h"
#include "Views/MainWindow.h"

int main(int argc, char* argv[]) {
    // Before any password or key is in memory.
    nuvra::protectProcessMemory();
    QApplication app(argc, argv);
    // Ends before the application object, once the last queued keyring call is through.
    const nuvra::KeyringExecutor::Owner keyring;
    QApplication::setApplicationName(QStringLiteral("Nuvra"));
    QApplication::setOrganizationName(QStringLiteral("Zelvo Software"));
    QApplication::setOrganizationDomain(QStringLiteral("zelvosoftware.com"));
    // Docks group the window with the launcher entry of this name (its StartupWMClass says the same).
    QGuiApplication::setDesktopFileName(nuvra::desktopEntryName());

    // One instance per user: a later launch hands over what it was given to stage ("nuvra --stage FILE...",
    // the launcher's action) and ends.
    // "nuvra FILE..." opens the files as the window's own route does (a vault is unlocked, anything else
    // staged); a later launch hands its files over the same way.
    QStringList arguments = QApplication::arguments().mid(1);
    const bool staging = arguments.value(0) == QLatin1String("--stage");
    const QStringList staged = staging ? arguments.mid(1) : QStringList();
    QStringList opened;
    if (!staging)
        for (const QString& argument : arguments)
            if (!argument.startsWith(QLatin1Char('-'))) opened.append(QFileInfo(argument).absoluteFilePath());
    nuvra::SingleInstanceChannel instance(nuvra::SingleInstanceChannel::defaultSocketFolder());
    const auto outcome = staging ? instance.forwardOrListen(staged, nuvra::HandOver::stage)
                                 : instance.forwardOrListen(opened, nuvra::HandOver::open);
    if (outcome == nuvra::SingleInstanceChannel::Outcome::forwarded) return 0;

    nuvra::SettingsStore settings(nuvra::SettingsStore::defaultFilePath());

    // The language is fixed for the whole run, before any window or formatter exists. Turkish texts are
    // the keys themselves; Qt's own texts need theirs in Turkish.
    nuvra::applyStoredPreferenceAtLaunch(settings);
    const bool english = nuvra::interfaceUsesEnglish(settings, QLocale::system().uiLanguages());
    const nuvra::InterfaceTranslators translators(english);
    QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                : QLocale(QLocale::Turkish, QLocale::Turkey));

    nuvra::ApplicationShell shell(settings, nuvra::ApplicationShell::defaultOptions(settings));
    // The engine, and with it the temporary root, belongs to the launch that did not hand over. The
    // listening instance is told its own files through the channel, like a later launch's; a launch that
    // could not listen stages its own directly.
    nuvra::routeLaunchHandOvers(instance, shell);
    if (outcome == nuvra::SingleInstanceChannel::Outcome::unavailable && !staged.isEmpty()) {
        QStringList absolute;
        for (const QString& path : staged) absolute.append(QFileInfo(path).absoluteFilePath());
        shell.engine().creation().stageHandedOverItems(absolute);
    }
    shell.showMainWindow();
    if (outcome == nuvra::SingleInstanceChannel::Outcome::unavailable) shell.mainWindow().openLocations(opened);
    return app.exec();
}
