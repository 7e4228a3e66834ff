// The browser's decision tables: folder navigation, the display mode, the preview routing, the selection
// bar, the keys and the item menu.

#include <gtest/gtest.h>

#include "Views/Browser/BrowserDisplayMode.h"
#include "Views/Browser/FolderNavigation.h"
#include "Views/Browser/InMemoryPreview.h"
#include "Views/Browser/ItemMenuEntries.h"
#include "Views/Browser/PreviewRouting.h"

namespace nuvra {
namespace {

// Checks the browser's decision functions on literal inputs, with no engine, vault or widget
// behind them. Items come from two small builders, go into free functions together with the mode
// flags, and the answers are compared with written-out expectations. The larger tests keep their
// cases in a table and loop over it under a trace text, so that a failure says which row it came
// from. The tests share no state and may run in any order.
ArchiveItem browserFile(const QString& name, qint64 size = 10) {
    ArchiveItem item;
    // One string fills id, path and name, so an extension such as ".pdf" is present whichever of
    // the three the code under test reads.
    item.id = item.path = name;
    item.name = name;
    item.size = size;
    return item;
}

ArchiveItem browserFolder(const QString& name) {
    // Built from a file so that a folder differs in just two things, the zero size and the flag.
    // That lets a folder named "dir.pdf" prove that the flag outranks the extension.
    ArchiveItem item = browserFile(name, 0);
    item.isDirectory = true;
    return item;
}

TEST(BrowserNavigation, CrumbsDropEmptyPiecesAndStoreTheCleanPath) {
    using namespace FolderNavigation;
    // The root may arrive as no value or as an empty string; both must give no crumbs.
    EXPECT_TRUE(pathComponents(std::nullopt).isEmpty());
    EXPECT_TRUE(pathComponents(QString()).isEmpty());
    EXPECT_EQ(pathComponents(QStringLiteral("a/b")), (QStringList{"a", "b"}));
    // Splitting at the slashes gives "a", "", "b" and "", and the two empty pieces are dropped.
    const QStringList messy = pathComponents(QStringLiteral("a//b/"));
    EXPECT_EQ(messy, (QStringList{"a", "b"}));
    // The index is inclusive: 1 joins pieces 0 and 1. The result is rebuilt from the pieces, so it
    // reads "a/b" and not the "a//b/" it came from.
    EXPECT_EQ(folderThroughComponent(messy, 1), QStringLiteral("a/b"));
    EXPECT_EQ(folderThroughComponent(messy, 0), QStringLiteral("a"));
    // Two pieces have the indexes 0 and 1, so 2 is past the end and gives no value instead of the
    // nearest folder.
    EXPECT_EQ(folderThroughComponent(messy, 2), std::nullopt);
    // Equal names in one path are separate crumbs.
    EXPECT_EQ(folderThroughComponent(pathComponents(QStringLiteral("x/x/x")), 1), QStringLiteral("x/x"));
}

TEST(BrowserNavigation, UpGoesToTheParentAndFromOneComponentToTheRoot) {
    using namespace FolderNavigation;
    // No value stands for the root in both columns. Going up from the root stays there, and a
    // trailing slash is not a level of its own: "a/b/" has the parent "a", not "a/b".
    const struct {
        std::optional<QString> from;
        std::optional<QString> to;
    } rows[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("a"), std::nullopt},
        {QStringLiteral("a/b"), QStringLiteral("a")},
        {QStringLiteral("a/b/c"), QStringLiteral("a/b")},
        {QStringLiteral("a/b/"), QStringLiteral("a")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from.value_or("(root)").toStdString());
        EXPECT_EQ(parentFolder(row.from), row.to);
    }
}

TEST(BrowserDisplayModeTable, OnlyTheGridWordOpensTheGrid) {
    // These words are what the settings store holds, so changing one would make an already saved
    // choice fall back to the list.
    EXPECT_EQ(rawValue(BrowserDisplayMode::list), QStringLiteral("Liste"));
    EXPECT_EQ(rawValue(BrowserDisplayMode::grid), QStringLiteral("Izgara"));
    EXPECT_EQ(browserDisplayModeForStoredText(QStringLiteral("Izgara")), BrowserDisplayMode::grid);
    // Absent, empty, wrongly cased and the list's own word all end in the list; the comparison
    // with the grid word is exact.
    for (const std::optional<QString>& other :
         {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("izgara")),
          std::optional<QString>(QStringLiteral("Liste"))})
        EXPECT_EQ(browserDisplayModeForStoredText(other), BrowserDisplayMode::list);
    // The strict reading reports an unknown word as no value, where the stored-text reading above
    // turns it into the list.
    EXPECT_EQ(browserDisplayModeFromRawValue(QStringLiteral("Tablo")), std::nullopt);
    EXPECT_EQ(browserDisplayModeFromRawValue(QStringLiteral("Izgara")), BrowserDisplayMode::grid);
}

TEST(BrowserPreviewKinds, ExtensionsCountWithoutLetterCase) {
    EXPECT_EQ(inMemoryPreviewKind(u"A.JPG"), InMemoryPreviewKind::picture);
    EXPECT_EQ(inMemoryPreviewKind(u"b.heic"), InMemoryPreviewKind::picture);
    EXPECT_EQ(inMemoryPreviewKind(u"c.Pdf"), InMemoryPreviewKind::pdf);
    EXPECT_EQ(inMemoryPreviewKind(u"d.py"), InMemoryPreviewKind::text);
    // A name without a dot has no extension to look up and is no previewable kind, the same answer
    // as for an unsupported extension.
    EXPECT_EQ(inMemoryPreviewKind(u"notes"), InMemoryPreviewKind::none);
    EXPECT_EQ(inMemoryPreviewKind(u"e.zip"), InMemoryPreviewKind::none);
}

// Read-only on/off x folder/file x previewable or not x content reachable or not x the PDF size boundary.
TEST(BrowserPreviewRouting, RoutesEveryCombination) {
    constexpr qint64 limit = kInMemoryPreviewByteLimit;
    // The rows show which condition wins. A folder or unreachable content is ignored in either
    // mode. Pictures and text go to the gallery even at four times the limit, while a PDF does so
    // up to and including the limit. What is left opens in quickLook, or is refused when
    // read-only, with separate routes for size and for kind.
    const struct {
        ArchiveItem item;
        bool reachable;
        bool readOnly;
        PreviewRoute route;
    } rows[] = {
        {browserFolder("dir.pdf"), true, false, PreviewRoute::ignore},
        {browserFolder("dir"), true, true, PreviewRoute::ignore},
        {browserFile("a.png"), false, false, PreviewRoute::ignore},
        {browserFile("a.zip"), false, true, PreviewRoute::ignore},
        {browserFile("a.png"), true, false, PreviewRoute::gallery},
        {browserFile("a.png"), true, true, PreviewRoute::gallery},
        {browserFile("big.png", limit * 4), true, false, PreviewRoute::gallery},
        {browserFile("big.txt", limit * 4), true, true, PreviewRoute::gallery},
        {browserFile("doc.pdf", limit), true, false, PreviewRoute::gallery},
        {browserFile("doc.PDF", limit), true, true, PreviewRoute::gallery},
        {browserFile("doc.pdf", limit + 1), true, false, PreviewRoute::quickLook},
        {browserFile("doc.pdf", limit + 1), true, true, PreviewRoute::refuseLargeReadOnly},
        {browserFile("a.zip"), true, false, PreviewRoute::quickLook},
        {browserFile("noextension"), true, false, PreviewRoute::quickLook},
        {browserFile("a.zip"), true, true, PreviewRoute::refuseKindReadOnly},
        {browserFile("noextension"), true, true, PreviewRoute::refuseKindReadOnly},
    };
    for (const auto& row : rows) {
        // Size and both flags are in the trace because the same name occurs in several rows.
        SCOPED_TRACE(QStringLiteral("%1 size %2 reachable %3 read-only %4")
                         .arg(row.item.name)
                         .arg(row.item.size)
                         .arg(row.reachable)
                         .arg(row.readOnly)
                         .toStdString());
        EXPECT_EQ(routePreview(row.item, row.reachable, row.readOnly), row.route);
    }
    EXPECT_STREQ(readOnlyRefusal(PreviewRoute::refuseLargeReadOnly).title, "Salt Okunur Önizleme");
    // The messages are wrapped in QByteArray so that their text is compared; bare character
    // pointers would compare addresses.
    EXPECT_NE(QByteArray(readOnlyRefusal(PreviewRoute::refuseLargeReadOnly).message),
              QByteArray(readOnlyRefusal(PreviewRoute::refuseKindReadOnly).message));
}

TEST(BrowserSelectionBar, ShowsWhatTheItemAndTheModeAllow) {
    // The flags are plain bools in a row, so their order matters: reachable, readOnly, extracted,
    // then the badge, then the expected preview, extractAndOpen and exportItem. For example, a
    // reachable "a.png" keeps its preview in read-only mode but loses the other two buttons.
    const struct {
        ArchiveItem item;
        bool reachable, readOnly, extracted;
        SelectionKindBadge badge;
        bool preview, extractAndOpen, exportItem;
    } rows[] = {
        {browserFolder("d"), true, false, false, SelectionKindBadge::subContent, false, false, true},
        {browserFolder("d"), true, true, false, SelectionKindBadge::subContent, false, false, false},
        {browserFile("a.png"), true, false, false, SelectionKindBadge::readFromVault, true, true, true},
        {browserFile("a.png"), true, false, true, SelectionKindBadge::temporaryReady, true, true, true},
        {browserFile("a.png"), true, true, false, SelectionKindBadge::readFromVault, true, false, false},
        {browserFile("a.zip"), true, false, false, SelectionKindBadge::readFromVault, false, true, true},
        {browserFile("a.png"), false, false, false, SelectionKindBadge::readFromVault, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item.name.toStdString());
        const SelectionBarState s = selectionBarState(row.item, row.reachable, row.readOnly, row.extracted);
        EXPECT_EQ(s.isFolder, row.item.isDirectory);
        EXPECT_EQ(s.kindBadge, row.badge);
        // This badge follows the mode alone, for folders as well as files.
        EXPECT_EQ(s.showsReadOnlyBadge, row.readOnly);
        EXPECT_EQ(s.showsPreview, row.preview);
        EXPECT_EQ(s.showsExtractAndOpen, row.extractAndOpen);
        EXPECT_EQ(s.showsExport, row.exportItem);
    }
}

TEST(BrowserKeys, SpaceAndRActOnlyOnFilesTheyMayPreview) {
    const ArchiveItem png = browserFile("a.png"), zip = browserFile("a.zip"), dir = browserFolder("d");
    // A null item, as when nothing is selected, must be accepted and previews nothing.
    EXPECT_FALSE(spaceKeyPreviews(nullptr));
    EXPECT_FALSE(spaceKeyPreviews(&dir));
    // Space accepts any file here, even a zip with no in-memory preview; R below also needs a
    // previewable kind and its flag set.
    EXPECT_TRUE(spaceKeyPreviews(&zip));
    EXPECT_TRUE(rKeyPreviews(&png, true));
    EXPECT_FALSE(rKeyPreviews(&png, false));
    EXPECT_FALSE(rKeyPreviews(&zip, true));
    EXPECT_FALSE(rKeyPreviews(&dir, true));
    EXPECT_TRUE(showsRowPreviewButton(png, true, true, true));
    // Clearing either of the first two flags hides the button, and the zip hides it with all flags
    // set.
    EXPECT_FALSE(showsRowPreviewButton(png, false, true, true));
    EXPECT_FALSE(showsRowPreviewButton(png, true, false, true));
    EXPECT_FALSE(showsRowPreviewButton(zip, true, true, true));
}

TEST(BrowserItemMenu, EntriesFollowSourceKindAndMode) {
    using E = ItemMenuEntry;
    // With previewMode off the rows get the staging entries whatever readOnly says. With it on,
    // read-only removes extracting and exporting; a folder is then left with the information entry
    // and the divider.
    const struct {
        ArchiveItem item;
        bool previewMode, reachable, readOnly;
        QList<E> entries;
    } rows[] = {
        {browserFile("a.txt"), false, false, false, {E::info, E::divider, E::openInSystem, E::removeFromList}},
        {browserFolder("d"), false, false, true, {E::info, E::divider, E::openInSystem, E::removeFromList}},
        {browserFolder("d"), true, true, false, {E::info, E::divider, E::exportItem}},
        {browserFolder("d"), true, true, true, {E::info, E::divider}},
        {browserFile("a.pdf"), true, true, false, {E::info, E::divider, E::preview, E::extractAndOpen, E::exportItem}},
        {browserFile("a.zip"),
         true,
         true,
         false,
         {E::info, E::divider, E::quickLook, E::extractAndOpen, E::exportItem}},
        {browserFile("a.png"), true, true, true, {E::info, E::divider, E::preview}},
        {browserFile("a.zip"), true, true, true, {E::info, E::divider, E::quickLook}},
        // The file's export does not depend on reachable content.
        {browserFile("a.png"), true, false, false, {E::info, E::divider, E::exportItem}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item.name.toStdString());
        EXPECT_EQ(itemMenuEntries(row.item, row.previewMode, row.reachable, row.readOnly), row.entries);
    }
    // The label is the untranslated source text, which the staging test passes through localized()
    // to find this entry in a real menu.
    EXPECT_STREQ(itemMenuEntryLabel(E::removeFromList), "Listeden Çıkar");
}

}  // namespace
}  // namespace nuvra
