#include <gtest/gtest.h>

#include <QPushButton>

#include "Core/Localization.h"
#include "Models/OperationHistoryEntry.h"
#include "Platform/AccountPasswordCheck.h"
#include "Views/Browser/ItemMenuEntries.h"
#include "Views/Kit/AccountPasswordDialog.h"
#include "Views/Main/PasswordPromptState.h"
#include "Views/Sidebar/SidebarSummaries.h"
#include "support/EnglishStringTable.h"

namespace nuvra {
namespace {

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
    const EnglishStringTable english;
    const PasswordPromptContent unlock = unlockPromptContent(std::nullopt, std::nullopt);
    const PasswordPromptContent comparison = comparisonPromptContent(std::nullopt, std::nullopt);
    const struct {
        const char* name;
        QString shown;
        const char* expected;
    } cases[] = {
        {"unlock prompt title", localized(unlock.titleText.toUtf8().constData()), "Protected File"},
        {"comparison prompt title", localized(comparison.titleText.toUtf8().constData()), "Compare Vaults"},
        {"copy confirmation's refusal", localizedAs("Vazgeç", kCopyRefusal), "Don't Copy"},
        {"one failure", sidebarHistorySummary(historyOf(0, 1)).text, "1 record, 1 failed operation"},
        {"several failures", sidebarHistorySummary(historyOf(3, 2)).text, "5 records, 2 failed operations"},
        {"item menu's preview window", localized(itemMenuEntryLabel(ItemMenuEntry::quickLook)),
         "Open in Preview Window"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown.toStdString(), c.expected) << c.name;
}

TEST(InterfaceWordsTest, TheAccountPromptCancelsInEnglish) {
    const EnglishStringTable english;
    AccountPasswordDialog dialog([](SecureBytes, std::function<void(AccountPasswordAnswer)>) {});
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("accountPasswordDialog.cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
}

TEST(InterfaceWordsTest, TurkishCountsAndTitlesStayAsTheyAre) {
    EXPECT_EQ(sidebarHistorySummary(historyOf(0, 1)).text, QString::fromUtf8("1 kayıt, 1 başarısız işlem"));
    EXPECT_EQ(localizedAs("Vazgeç", kCopyRefusal), QString::fromUtf8("Vazgeç"));
    EXPECT_EQ(localized(unlockPromptContent(std::nullopt, std::nullopt).titleText.toUtf8().constData()),
              QStringLiteral("Korunan Dosya"));
}

}  // namespace
}  // namespace nuvra
