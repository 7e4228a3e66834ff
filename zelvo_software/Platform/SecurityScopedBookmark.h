#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace nuvra {

// Bookmarks of file-system locations kept across runs. Linux has no security scope, so a bookmark
// records the absolute path with the device and inode found there; it resolves while something
// exists at that path and is stale when that is no longer the item bookmarked.
class SecurityScopedBookmark {
public:
    struct Resolution {
        QString path;
        bool isStale = false;
    };

    // Nothing when the path is not absolute or names nothing.
    static std::optional<QByteArray> create(const QString& path);

    // Nothing when the bytes are no bookmark of ours or nothing exists at the recorded path.
    static std::optional<Resolution> resolve(QByteArrayView bookmark);

    // A kept location back as a path: the bookmark's location when it resolves (stale or not),
    // else `path` when it is absolute and something exists there, else nothing (the location is lost).
    static std::optional<QString> resolveLocation(const QString& path, const std::optional<QByteArray>& bookmark);
};

}  // namespace nuvra
