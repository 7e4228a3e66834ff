#pragma once

#include <QString>
#include <QStringView>

namespace nuvra {

// The names this service gives its working items in the temporary root: "<prefix>-<UUID>" with an
// optional ".<extension>", the prefix reduced to letters, numbers, "-" and "_".
struct TemporaryItemNames {
    static constexpr qsizetype kUuidLength = 36;

    // Letters, numbers, "-" and "_" of `text`, at most 32 characters; "artifact" when nothing is left.
    static QString sanitizedPrefix(const QString& text);
    // A fresh "<sanitized prefix>-<UUID>", the UUID tagged as this instance's (TemporaryRootLock).
    static QString make(const QString& prefix);
    // The path for a new file in the root (created when missing); the file itself is not created.
    // Throws SystemError when the root cannot be made.
    static QString newFilePath(const QString& prefix, const QString& pathExtension);

    static bool isUuid(QStringView text);
    // A name that make() (with or without an extension) could have handed out.
    static bool isWorkingItem(QStringView name);
    // The UUID in a working item's name, or at the start of a stray one's ("<UUID>", "<UUID>.zip"): its first
    // digits tell the instance that made it (TemporaryRootLock).
    static QStringView uuidOf(QStringView name);
};

}  // namespace nuvra
