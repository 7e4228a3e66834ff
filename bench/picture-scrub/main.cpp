// Scrubs pictures the way packaging does, one after another, and prints the time as JSON:
//
//   picture-scrub [--aggressive] <output-folder> <picture>...
//
// Each copy goes to the output folder under its own name. bench/picture_scrub_vs_exiftool.sh compares it
// with exiftool.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include "Metadata/PictureMetadata.h"
#include "Models/ArchiveError.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool aggressive = arguments.removeAll(QStringLiteral("--aggressive")) > 0;
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: picture-scrub [--aggressive] <output-folder> <picture>...\n");
        return 2;
    }
    const QDir output(arguments.takeFirst());
    qint64 bytes = 0;
    int cleaned = 0, failed = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& source : arguments) {
        try {
            if (nuvra::sanitizeImage(source, output.filePath(QFileInfo(source).fileName()), aggressive)) ++cleaned;
        } catch (const nuvra::ArchiveError&) {
            ++failed;
        }
        bytes += QFileInfo(source).size();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("{\"files\": %lld, \"cleaned\": %d, \"failed\": %d, \"bytes\": %lld, \"seconds\": %.3f}\n",
                static_cast<long long>(arguments.size()), cleaned, failed, static_cast<long long>(bytes), seconds);
    return failed == 0 ? 0 : 1;
}
