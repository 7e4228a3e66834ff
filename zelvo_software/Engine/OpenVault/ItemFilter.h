#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "Models/ArchiveItem.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// The browser's list: the source items narrowed to the current folder (inside a vault), then by the
// query (names and paths, and inside a vault by the scope and the content matches), then ordered
// folders first. Reads no engine state, so it runs on any thread.
struct ItemFilter {
    // From this many source items on, the list is filtered in the background after a short pause.
    static constexpr qsizetype backgroundThreshold = 1500;
    static constexpr int backgroundDelayMilliseconds = 80;

    struct Input {
        QList<ArchiveItem> items;
        QString query;  // already trimmed
        std::optional<QString> currentFolderPath;
        bool isPreviewMode = false;
        PreviewSearchScope scope = PreviewSearchScope::names;
        QSet<QString> contentMatchPaths;
    };

    static QList<ArchiveItem> filterPreviewItems(const Input& input);
};

}  // namespace nuvra
