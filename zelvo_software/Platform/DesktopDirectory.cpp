/*
 * Finds the user's desktop folder from the user-dirs file and lists its entries in reading order.
 * real() reads the file and passes its bytes to fromUserDirs(), which parses text only and does
 * not touch the disk; whether the result exists is checked back in real(). isReal() builds on
 * real() and compares resolved paths. No state is kept, so each call reads the file and the folder
 * afresh.
 */
#include "Platform/DesktopDirectory.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace nuvra::DesktopDirectory {

namespace {

constexpr qint64 kUserDirsLimit = 64 * 1024;
const QByteArray kKey = "XDG_DESKTOP_DIR=";

// The value between the quotes with its escapes resolved; nothing for anything but plain text.
std::optional<QString> unquote(QByteArrayView value) {
    // The size check comes first because a lone quote both starts and ends with one, and slicing
    // it would ask for a negative length.
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"')) return std::nullopt;
    value = value.sliced(1, value.size() - 2);
    QByteArray text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\') {
            // A backslash as the last byte has nothing to escape, so the whole value is refused.
            // Otherwise the next byte is taken literally, which keeps an escaped dollar sign out
            // of the expansion below.
            if (++i == value.size()) return std::nullopt;
            text.append(value[i]);
            continue;
        }
        // "$HOME" is the one expansion the format has, at the very start; a bare quote ends a shell word.
        if (c == '"' || c == '`') return std::nullopt;
        if (c == '$') {
            // Byte 5 is the one right after "$HOME": "$HOME/Masa" and plain "$HOME" pass, while
            // "$HOMEDIR" names another variable and is refused.
            if (i != 0 || !value.sliced(i).startsWith("$HOME") || (value.size() > 5 && value[5] != '/'))
                return std::nullopt;
            text.append("\x01");  // the home marker, replaced below
            // Together with the loop's own increment this skips five bytes, so the next one read
            // is the slash.
            i += 4;
            continue;
        }
        text.append(c);
    }
    return QFile::decodeName(text);
}

std::optional<QString> canonical(const QString& path) {
    // The canonical path is empty when the target does not exist, which becomes nothing here.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? std::nullopt : std::optional(resolved);
}

bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }

}  // namespace

std::optional<QString> fromUserDirs(const QByteArray& contents, const QString& home) {
    std::optional<QString> found;
    for (QByteArrayView line : contents.split('\n')) {
        line = line.trimmed();
        if (!line.startsWith(kKey)) continue;
        const auto value = unquote(line.sliced(kKey.size()));
        if (!value) continue;
        QString path = *value;
        if (path.startsWith(QChar(1))) path = home + path.mid(1);
        // A marker byte left past the start, a null character or a relative path skips the line,
        // and a folder found on an earlier line stays.
        if (path.contains(QChar(1)) || path.contains(QChar(0)) || !QDir::isAbsolutePath(path)) continue;
        path = QDir::cleanPath(path);
        // Pointing it at home itself is how the format turns a folder off.
        found = path == QDir::cleanPath(home) ? std::nullopt : std::optional(path);
    }
    return found;
}

std::optional<QString> real() {
    const QString home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset, empty or relative XDG_CONFIG_HOME fails this test and gives way to ~/.config.
    if (!QDir::isAbsolutePath(config)) config = QDir(home).filePath(QStringLiteral(".config"));
    QFile userDirs(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
    if (userDirs.open(QIODevice::ReadOnly)) {
        if (const auto configured = fromUserDirs(userDirs.read(kUserDirsLimit), home);
            configured && isFolder(*configured))
            return configured;
    }
    const QString fallback = QDir(home).filePath(QStringLiteral("Desktop"));
    if (isFolder(fallback)) return fallback;
    return std::nullopt;
}

bool isReal(const QString& path) {
    const auto desktop = real();
    if (!desktop) return false;
    const auto left = canonical(path);
    // Without the first test, two paths that both fail to resolve would compare equal.
    return left && left == canonical(*desktop);
}

std::optional<QStringList> list(const QString& folder) {
    const QFileInfo info(folder);
    // QDir gives an empty list for a folder it cannot read, so the rights are checked first to
    // tell that from an empty folder.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return std::nullopt;
    QDir dir(folder);
    // System brings in broken links, sockets and pipes; Hidden is not set, which leaves dot files
    // out.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList names;
    for (const QFileInfo& entry : entries) names.append(entry.fileName());
    // Names the collator holds equal, such as "a.txt" and "A.txt", keep the order QDir gave them.
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QStringList paths;
    for (const QString& name : std::as_const(names)) paths.append(dir.filePath(name));
    return paths;
}

}  // namespace nuvra::DesktopDirectory
