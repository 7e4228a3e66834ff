#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <utility>

namespace nuvra {

// Names the item a failure is about without changing the error's type: `error` is thrown as itself
// (callers still catch ArchiveError or SystemError) with the path nested inside it, so a caller that
// shows errors to a person can add the path (failedItemPath) and everyone else sees the error alone.
struct FailedItem {
    QString path;
};

template <typename Error>
[[noreturn]] void throwAboutItem(Error error, const QString& path) {
    try {
        throw FailedItem{path};
    } catch (const FailedItem&) {
        std::throw_with_nested(std::move(error));
    }
}

// The path attached by throwAboutItem, if any.
std::optional<QString> failedItemPath(const std::exception& error);

}  // namespace nuvra
