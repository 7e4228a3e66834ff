// nuvra-bench: a developer tool that runs whole vault pipelines the way the application does and reports
// their timings. Not part of the application.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "PackCommand.h"
#include "ReadCommands.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == QLatin1String("pack")) return nuvra::bench::runPackCommand(arguments);
    if (command == QLatin1String("open")) return nuvra::bench::runOpenCommand(arguments);
    if (command == QLatin1String("verify")) return nuvra::bench::runVerifyCommand(arguments);
    if (command == QLatin1String("extract")) return nuvra::bench::runExtractCommand(arguments);
    std::fprintf(stderr,
                 "usage: nuvra-bench pack <item>... --out <file.nv> [options]\n"
                 "       nuvra-bench open|verify <file.nv> [options]\n"
                 "       nuvra-bench extract <file.nv> <folder> [options]   (<command> --help for more)\n");
    return 2;
}
