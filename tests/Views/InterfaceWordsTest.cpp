/*
 * Compares texts the interface puts together from counts, kinds, modes and vault names with the
 * exact words a user should read. Small helpers build the least input a text needs, and tables of
 * cases pair each result with its expected wording. The tests that expect English hold an
 * EnglishStringTable while the texts are made; the last one holds none and expects the Turkish
 * source words. Nearly all of it calls text functions without a window, and only the account
 * prompt is built as a dialog.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include "Core/Localization.h"
#include "Engine/Health/VaultHealthReportDocument.h"
#include "Models/OperationHistoryEntry.h"
#include "Platform/AccountPasswordCheck.h"
#include "Views/Browser/ItemMenuEntries.h"
#include "Views/Info/InfoRows.h"
#include "Views/Kit/AccountPasswordDialog.h"
#include "Views/Main/PasswordPromptState.h"
#include "Views/Sidebar/SidebarSummaries.h"
#include "Views/Wizard/MetadataAuditPresentation.h"
#include "Views/Wizard/ReviewRows.h"
#include "support/EnglishStringTable.h"

namespace nuvra {
namespace {

// The failed entries come first and the succeeded ones follow. historyOf(3, 2) makes five entries
// with 0 and 1 failed, and the summary counts them all: "5 records, 2 failed operations".
QList<OperationHistoryEntry> historyOf(int succeeded, int failed) {
    QList<OperationHistoryEntry> entries;
    for (int i = 0; i < succeeded + failed; ++i) {
        OperationHistoryEntry entry;
        entry.status = i < failed ? OperationHistoryEntry::Status::failed : OperationHistoryEntry::Status::succeeded;
        entries.append(entry);
    }
    return entries;
}

// What an English interface showed of the texts a new user meets: each in English, counts in their form.
TEST(InterfaceWordsTest, TheEnglishInterfaceReadsEnglish) {
    // The table has to exist before the prompts and the cases, because the texts are made while
    // those are initialised.
    const EnglishStringTable english;
    const PasswordPromptContent unlock = unlockPromptContent(std::nullopt, std::nullopt);
    // The title is still a Turkish key that the cases pass through localized(), while the subtitle
    // is compared as it comes. Of the path /a/Yedek.nv the line shows the file name alone.
    const PasswordPromptContent comparison =
        comparisonPromptContent(QStringLiteral("/a/Yedek.nv"), std::nullopt, std::nullopt);
    const struct {
        const char* name;
        QString shown;
        const char* expected;
    } cases[] = {
        {"unlock prompt title", localized(unlock.titleText.toUtf8().constData()), "Protected File"},
        {"comparison prompt title", localized(comparison.titleText.toUtf8().constData()), "Compare Vaults"},
        {"comparison prompt's line", *comparison.subtitleText, "Enter the password of the vault “Yedek.nv”."},
        {"copy confirmation's refusal", localizedAs("Vazgeç", kCopyRefusal), "Don't Copy"},
        {"one failure", sidebarHistorySummary(historyOf(0, 1)).text, "1 record, 1 failed operation"},
        {"several failures", sidebarHistorySummary(historyOf(3, 2)).text, "5 records, 2 failed operations"},
        {"item menu's preview window", localized(itemMenuEntryLabel(ItemMenuEntry::quickLook)),
         "Open in Preview Window"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown.toStdString(), c.expected) << c.name;
}

// The scanned count and the number of entries are both set to files, so the two counts in the
// summary line agree: auditOf(3) reads "3 files scanned" and "found in 3 files".
MetadataAuditReport auditOf(int files) {
    MetadataAuditReport report;
    report.scannedFileCount = files;
    report.mode = MetadataProtectionMode::aggressive;
    for (int i = 0; i < files; ++i)
        report.entries.push_back({QStringLiteral("/%1").arg(i), QStringLiteral("PDF"), {}, {}});
    return report;
}

// The row is found by its symbol, since its title changes with the language. If no row carries the
// symbol, the empty string returned fails the comparison.
QString hiddenVolumeRow(int files) {
    PackagingDraft draft;
    draft.hiddenPassword = SecureBytes::copyOf("h");
    WizardContext context;
    for (int i = 0; i < files; ++i) context.hiddenStagingURLs.append(QStringLiteral("/h%1").arg(i));
    for (const ReviewRow& row : reviewSummaryRows(draft, context, VaultPackagingPreset::balanced))
        if (row.symbol == QStringLiteral("eye.slash.fill")) return row.value;
    return {};
}

// Takes the scope line from the Markdown report and cuts it at the first " / ", so a line
// beginning "- Scope: 12 files / " gives "- Scope: 12 files". It searches for the English word, so
// it needs the English table in place; otherwise it returns an empty string.
QString healthReportScope(qint64 files) {
    VaultHealthReport report;
    report.fileCount = files;
    for (const QString& line : VaultHealthReportDocument::markdown(report).split(u'\n'))
        if (line.startsWith(QStringLiteral("- Scope:"))) return line.section(QStringLiteral(" / "), 0, 0);
    return {};
}

// Each count reads in the form it takes, two counts in one line each in its own.
TEST(InterfaceWordsTest, EveryCountTakesItsEnglishForm) {
    const EnglishStringTable english;
    // One takes the singular, while zero and two take the plural. The pair (1, 1) shows both nouns
    // in the singular, and (2, 0) shows both in the plural.
    const struct {
        QString shown;
        const char* expected;
    } cases[] = {
        {sidebarRecoverySummary(1, 1, false).text, "1 pending job, 1 temporary item"},
        {sidebarRecoverySummary(2, 0, false).text, "2 pending jobs, 0 temporary items"},
        {auditSummaryLine(auditOf(1)), "1 file scanned, metadata to clean found in 1 file. Mode: Maximum"},
        {auditSummaryLine(auditOf(3)), "3 files scanned, metadata to clean found in 3 files. Mode: Maximum"},
        {hiddenVolumeRow(1), "Active — 1 file"},
        {hiddenVolumeRow(2), "Active — 2 files"},
        {healthReportScope(1), "- Scope: 1 file"},
        {healthReportScope(12), "- Scope: 12 files"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown.toStdString(), c.expected);
}

// One Turkish word reads by its place: "Tümü" is every kind of a filter but every place a search looks,
// "Dosya" one item's kind but a count's heading.
TEST(InterfaceWordsTest, OneTurkishWordReadsByItsPlace) {
    const EnglishStringTable english;
    ArchiveItem file;
    file.name = QStringLiteral("a.txt");
    ArchiveItem folder;
    folder.isDirectory = true;
    // Without a table the search scope also reads "Tümü", as the last test shows. A lookup by the
    // word alone would therefore give "All" in both places, so displayName() has to ask for the
    // meaning that fits a search.
    const struct {
        QString shown;
        const char* expected;
    } cases[] = {
        {displayName(PreviewSearchScope::everything), "Everywhere"},
        {localized("Tümü"), "All"},
        {fileInfoKindText(file), "File"},
        {fileInfoKindText(folder), "Folder"},
        {localized("Dosya"), "Files"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown.toStdString(), c.expected);
}

TEST(InterfaceWordsTest, TheAccountPromptCancelsInEnglish) {
    const EnglishStringTable english;
    // The check does nothing and never answers, which is enough here: the dialog is neither shown
    // nor asked to confirm anything.
    AccountPasswordDialog dialog([](SecureBytes, std::function<void(AccountPasswordAnswer)>) {});
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("accountPasswordDialog.cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
}

// No EnglishStringTable is made here, so the same calls must give the Turkish words. The test
// would also fail if a table from an earlier test in the same run stayed in effect.
TEST(InterfaceWordsTest, TurkishCountsAndTitlesStayAsTheyAre) {
    EXPECT_EQ(sidebarHistorySummary(historyOf(0, 1)).text, QString::fromUtf8("1 kayıt, 1 başarısız işlem"));
    EXPECT_EQ(localizedAs("Vazgeç", kCopyRefusal), QString::fromUtf8("Vazgeç"));
    // The Turkish noun keeps its form after any number, so counts of one and two differ in the
    // digit alone.
    EXPECT_EQ(sidebarRecoverySummary(1, 2, false).text, QString::fromUtf8("1 bekleyen iş, 2 geçici öğe"));
    EXPECT_EQ(auditSummaryLine(auditOf(1)),
              QString::fromUtf8("1 dosya tarandı, 1 dosyada temizlenecek üst veri bulundu. Mod: Maksimum"));
    EXPECT_EQ(displayName(PreviewSearchScope::everything), QString::fromUtf8("Tümü"));
    EXPECT_EQ(localized(unlockPromptContent(std::nullopt, std::nullopt).titleText.toUtf8().constData()),
              QStringLiteral("Korunan Dosya"));
}

}  // namespace
}  // namespace nuvra
