// nuvra-bench: a developer tool that runs whole vault pipelines the way the application does and reports
// their timings. Not part of the application.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "PackCommand.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == QLatin1String("pack")) return nuvra::bench::runPackCommand(arguments);
    std::fprintf(stderr, "usage: nuvra-bench pack <item>... --out <file.nv> [options]   (pack --help for more)\n");
    return 2;
}
