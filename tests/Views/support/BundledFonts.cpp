/*
 * Writes a complete fontconfig configuration into a scratch folder and makes it the one this
 * process uses, through an environment variable. The font folder is fixed at compile time, while
 * the configuration and the font cache go under the caller's folder. Fontconfig reads the variable
 * when it initialises, so a call after the first use of fonts comes too late.
 */
#include "Views/support/BundledFonts.h"

#include <QDir>
#include <QFile>

namespace nuvra::testing {

// Returns false if the configuration can't be opened or written, and the environment is then as it
// was before the call.
bool useBundledFontsOnly(const QString& scratchFolder) {
    // Both folder paths are escaped before they enter the XML, so an ampersand in a folder's name
    // can't break the file. They are filled in by one arg call, which leaves a "%2" inside the
    // first path alone.
    const QString fonts = QDir(QStringLiteral(NUVRA_FIXTURES_DIR)).filePath(QStringLiteral("fonts"));
    const QString cache = QDir(scratchFolder).filePath(QStringLiteral("fontconfig-cache"));
    const QString config = QDir(scratchFolder).filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    // Opening creates the file but not its folder, so `scratchFolder` must already exist.
    // Truncating keeps the tail of a longer earlier file from following the closing tag.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The system's own configuration is not included: no other font and no other default can leak in.
    // The rendering rules are Debian's defaults (slight hinting, grey antialiasing, no hinting of DejaVu
    // below 7.5 px, synthetic oblique and bold), written out so that no machine's own choice applies.
    const QString text = QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>%2</cachedir>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
  <match target="font">
    <test name="family"><string>DejaVu Sans</string></test>
    <test compare="less" name="pixelsize"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="family"><string>DejaVu Sans Mono</string></test>
    <test compare="less" name="pixelsize"><double>7.5</double></test>
    <edit name="hinting"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign"><times><name>matrix</name>
      <matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times></edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)")
                             .arg(fonts.toHtmlEscaped(), cache.toHtmlEscaped());
    // Writes are buffered, so a full disk may show only at the flush.
    if (file.write(text.toUtf8()) < 0 || !file.flush()) return false;
    file.close();
    // Set last, so that the variable never names a half-written file.
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    return true;
}

}  // namespace nuvra::testing
