#include "Views/support/BundledFonts.h"

#include <QDir>
#include <QFile>

namespace nuvra::testing {

bool useBundledFontsOnly(const QString& scratchFolder) {
    const QString fonts = QDir(QStringLiteral(NUVRA_FIXTURES_DIR)).filePath(QStringLiteral("fonts"));
    const QString cache = QDir(scratchFolder).filePath(QStringLiteral("fontconfig-cache"));
    const QString config = QDir(scratchFolder).filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The system's own configuration is not included: no other font and no other default can leak in.
    const QString text = QStringLiteral(
                             "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                             "  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n"
                             "  <alias binding=\"same\"><family>sans-serif</family><prefer><family>DejaVu Sans</family>"
                             "</prefer></alias>\n"
                             "  <alias binding=\"same\"><family>serif</family><prefer><family>DejaVu Sans</family>"
                             "</prefer></alias>\n"
                             "  <alias binding=\"same\"><family>monospace</family><prefer><family>DejaVu Sans Mono"
                             "</family></prefer></alias>\n"
                             "</fontconfig>\n")
                             .arg(fonts.toHtmlEscaped(), cache.toHtmlEscaped());
    if (file.write(text.toUtf8()) < 0 || !file.flush()) return false;
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    return true;
}

}  // namespace nuvra::testing
