// nuvra-bench: a developer tool that runs whole vault pipelines the way the application does and reports
// their timings. Not part of the application.

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <csignal>
#include <cstdio>

#include "AuditCommand.h"
#include "Core/SettingsStore.h"
#include "CreateCommand.h"
#include "Models/AppLanguagePreference.h"
#include "PackCommand.h"
#include "ReadCommands.h"

int main(int argc, char** argv) {
    // A file-size limit must fail the write (EFBIG), which the writer cleans up after; the default action
    // would end the process and leave its temporary files behind.
    std::signal(SIGXFSZ, SIG_IGN);

    QCoreApplication application(argc, argv);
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
    if (command == QLatin1String("pack")) return nuvra::bench::runPackCommand(arguments);
    if (command == QLatin1String("open")) return nuvra::bench::runOpenCommand(arguments);
    if (command == QLatin1String("verify")) return nuvra::bench::runVerifyCommand(arguments);
    if (command == QLatin1String("extract")) return nuvra::bench::runExtractCommand(arguments);
    if (command == QLatin1String("export")) return nuvra::bench::runExportCommand(arguments);
    if (command == QLatin1String("preview")) return nuvra::bench::runPreviewCommand(arguments);
    if (command == QLatin1String("health")) return nuvra::bench::runHealthCommand(arguments);
    if (command == QLatin1String("audit")) return nuvra::bench::runAuditCommand(arguments);
    if (command == QLatin1String("create")) return nuvra::bench::runCreateCommand(arguments);
    std::fprintf(stderr,
                 "usage: nuvra-bench pack <item>... --out <file.nv> [options]\n"
                 "       nuvra-bench open|verify|health <file.nv> [options]\n"
                 "       nuvra-bench extract|export <file.nv> <folder> [options]\n"
                 "       nuvra-bench preview <file.nv> [options] <item path>\n"
                 "       nuvra-bench audit <item>... [--metadata-protection mode]\n"
                 "       nuvra-bench create <item>... (--out <file.nv> | --batch <folder>) "
                 "[--verify inline|background|none]   (<command> --help for more)\n");
    return 2;
}
