// nuvra-bench: a developer tool that runs whole vault pipelines the way the application does and reports
// their timings. Not part of the application.

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QStringList>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <utility>

#include "AuditCommand.h"
#include "Core/ProcessProtection.h"
#include "Core/SettingsStore.h"
#include "CreateCommand.h"
#include "FileService/FileService.h"
#include "Models/AppLanguagePreference.h"
#include "PackCommand.h"
#include "ReadCommandSupport.h"
#include "ReadCommands.h"

int main(int argc, char** argv) {
    // Before any password or key is in memory.
    nuvra::protectProcessMemory();
    // A file-size limit must fail the write (EFBIG), which the writer cleans up after; the default action
    // would end the process and leave its temporary files behind.
    std::signal(SIGXFSZ, SIG_IGN);

    // The engine the commands run keeps no recovery secret in the keyring (ToolEngine.h): the tool never
    // touches the application's items there.
    QCoreApplication application(argc, argv);
    // The tool's output is its messages: no line of our log goes among them, unless QT_LOGGING_RULES asks.
    QLoggingCategory::setFilterRules(QStringLiteral("com.zelvosoftware.*=false"));
    // The application's names, so that the settings (and with them the language choice) are the same.
    QCoreApplication::setApplicationName(QStringLiteral("Nuvra"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvo Software"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zelvosoftware.com"));

    // The application's language rule, read only: the tool never changes the stored choice.
    const nuvra::SettingsStore settings(nuvra::SettingsStore::defaultFilePath());
    const bool english = nuvra::interfaceUsesEnglish(settings, QLocale::system().uiLanguages());
    QTranslator translator;
    if (english && translator.load(QStringLiteral(":/translations/nuvra_en.qm")))
        QCoreApplication::installTranslator(&translator);
    QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedStates)
                                : QLocale(QLocale::Turkish, QLocale::Turkey));

    QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    using Run = int (*)(const QStringList&);
    const std::pair<const char*, Run> commands[] = {
        {"pack", nuvra::bench::runPackCommand},       {"open", nuvra::bench::runOpenCommand},
        {"verify", nuvra::bench::runVerifyCommand},   {"extract", nuvra::bench::runExtractCommand},
        {"export", nuvra::bench::runExportCommand},   {"export-item", nuvra::bench::runItemExportCommand},
        {"preview", nuvra::bench::runPreviewCommand}, {"health", nuvra::bench::runHealthCommand},
        {"audit", nuvra::bench::runAuditCommand},     {"create", nuvra::bench::runCreateCommand},
    };
    for (const auto& [name, run] : commands) {
        if (command != QLatin1String(name)) continue;
        // As the application at launch: what ended runs left (a killed run's plaintext working copies, the
        // partials it was writing) goes before anything else is made.
        nuvra::FileService::sweepAtLaunch();
        nuvra::bench::tellUnstartedFinisher();
        const int status = run(arguments);
        nuvra::bench::tellUnstartedFinisher();
        return status;
    }
    std::fprintf(stderr,
                 "usage: nuvra-bench pack <item>... --out <file.nv> [options]\n"
                 "       nuvra-bench open|verify|health <file.nv> [options]\n"
                 "       nuvra-bench extract|export <file.nv> <folder> [options]\n"
                 "       nuvra-bench export-item <file.nv> <folder> [options] <item path>\n"
                 "       nuvra-bench preview <file.nv> [options] <item path>\n"
                 "       nuvra-bench audit <item>... [--metadata-protection mode]\n"
                 "       nuvra-bench create <item>... (--out <file.nv> | --batch <folder>) "
                 "[--verify inline|background|none]   (<command> --help for more)\n");
    return 2;
}
