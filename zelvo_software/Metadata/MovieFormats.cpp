#include "Metadata/MovieFormats.h"

#include <QFileInfo>
#include <QStringList>

namespace nuvra {

namespace {

QString lowerExtension(const QString& path) { return QFileInfo(path).suffix().toLower(); }

}  // namespace

bool isMovieFile(const QString& path) {
    static const QStringList extensions{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v")};
    return extensions.contains(lowerExtension(path));
}

MovieOutputFormat movieOutputFormat(const QString& destinationPath) {
    const QString extension = lowerExtension(destinationPath);
    if (extension == QLatin1String("mov")) return {"mov", nullptr};
    // FFmpeg's own M4V muxer refuses HEVC, which M4V files carry; the MPEG-4 muxer with the M4V brand
    // writes the same file type for every codec.
    if (extension == QLatin1String("m4v")) return {"mp4", "M4V "};
    return {"mp4", nullptr};
}

}  // namespace nuvra
