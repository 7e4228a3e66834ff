/*
 * Checks how the operation history is narrowed by a search text and an outcome filter, without
 * building a widget. A fixed list of four entries goes through filterHistoryEntries together with
 * a query, a filter and a LocalizedText, whose locale decides how letters are lower-cased. The
 * results are reduced to their ids and compared with the expected lists, so a wrong order fails as
 * well as a wrong selection. The rest pins the filter's raw texts, the count of failed entries and
 * the two messages for an empty list.
 */
#include <gtest/gtest.h>

#include "Views/Centres/HistoryCenterState.h"

using namespace nuvra;

namespace {

// Kind and timestamp keep their defaults, since the tests here depend only on id, status, title,
// message and path. Leaving out the path gives an entry with none.
OperationHistoryEntry centresEntry(const QString& id, OperationHistoryEntry::Status status, const QString& title,
                                   const QString& message, std::optional<QString> path = std::nullopt) {
    OperationHistoryEntry entry;
    entry.id = id;
    entry.status = status;
    entry.title = title;
    entry.message = message;
    entry.path = std::move(path);
    return entry;
}

QStringList ids(const QList<OperationHistoryEntry>& entries) {
    QStringList out;
    for (const auto& entry : entries) out << entry.id;
    return out;
}

const auto ok = OperationHistoryEntry::Status::succeeded;
const auto bad = OperationHistoryEntry::Status::failed;

// Entries a and c succeeded, b and d failed, and b has no path. "Rapor" stands only in a message
// and "Belgeler" only in a path, so a query for either proves that this field is searched.
QList<OperationHistoryEntry> centresHistory() {
    return {
        centresEntry("a", ok, QString::fromUtf8("Kasa oluşturuldu"), "Rapor.md", QString("/home/u/Belgeler/kasa.nv")),
        centresEntry("b", bad, QString::fromUtf8("Kasa açılamadı"), QString::fromUtf8("Parola yanlış")),
        centresEntry("c", ok, QString::fromUtf8("Şifreli yedek"), "Tamam", QString("/tmp/ISTANBUL.nv")),
        centresEntry("d", bad, "Export", "disk full", QString("/data/secret/x")),
    };
}

}  // namespace

TEST(CentresHistoryState, StatusFilterRawValuesAreExactlyTheThreeTexts) {
    EXPECT_EQ(enumFromRawValue<HistoryStatusFilter>(QString::fromUtf8("Tümü")), HistoryStatusFilter::all);
    EXPECT_EQ(enumFromRawValue<HistoryStatusFilter>(QString::fromUtf8("Başarılı")), HistoryStatusFilter::succeeded);
    EXPECT_EQ(enumFromRawValue<HistoryStatusFilter>(QString::fromUtf8("Başarısız")), HistoryStatusFilter::failed);
    // Matching a raw value is exact: a lower-case first letter or a null string gives no value
    // instead of falling back to a default filter.
    EXPECT_FALSE(enumFromRawValue<HistoryStatusFilter>(QString::fromUtf8("tümü")));
    EXPECT_FALSE(enumFromRawValue<HistoryStatusFilter>(QString()));
}

TEST(CentresHistoryState, QueryTable) {
    const LocalizedText english{QLocale(QLocale::English)};
    const LocalizedText turkish{QLocale(QLocale::Turkish)};
    struct Case {
        const char* query;
        HistoryStatusFilter filter;
        // A pointer lets each case choose its locale; the two objects it may point to are declared
        // before the table and outlive it.
        const LocalizedText* text;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"", HistoryStatusFilter::all, &english, {"a", "b", "c", "d"}},
        {"  \n\t ", HistoryStatusFilter::all, &english, {"a", "b", "c", "d"}},
        {"  \n ", HistoryStatusFilter::failed, &english, {"b", "d"}},
        {"", HistoryStatusFilter::succeeded, &english, {"a", "c"}},
        // Case ignored, the whole title, message or path searched, trimmed.
        {" KASA ", HistoryStatusFilter::all, &english, {"a", "b"}},
        {"rapor", HistoryStatusFilter::all, &english, {"a"}},
        {"belgeler", HistoryStatusFilter::all, &english, {"a"}},
        {"SECRET", HistoryStatusFilter::failed, &english, {"d"}},
        {"secret", HistoryStatusFilter::succeeded, &english, {}},
        // Diacritics are significant: s never finds ş, and ş never finds s.
        {"sifreli", HistoryStatusFilter::all, &english, {}},
        {"şifreli", HistoryStatusFilter::all, &english, {"c"}},
        {"olusturuldu", HistoryStatusFilter::all, &english, {}},
        // Under Turkish rules the capital I of a path lower-cases to ı.
        {"istanbul", HistoryStatusFilter::all, &turkish, {}},
        {"ıstanbul", HistoryStatusFilter::all, &turkish, {"c"}},
        {"istanbul", HistoryStatusFilter::all, &english, {"c"}},
    };
    for (const Case& c : cases) {
        // Query and filter must both hold. For "SECRET" with the failed filter, d passes by its
        // path /data/secret/x, while the same word with the succeeded filter leaves nothing
        // because d failed.
        EXPECT_EQ(ids(filterHistoryEntries(centresHistory(), QString::fromUtf8(c.query), c.filter, *c.text)),
                  c.expected)
            << c.query << " / " << rawValue(c.filter).toStdString();
    }
}

TEST(CentresHistoryState, SearchesTheStoredTextNotTheDisplayedTranslation) {
    // "Kasa açılamadı" reads "Could not open the vault" in English; only the stored Turkish is searched.
    const LocalizedText english{QLocale(QLocale::English)};
    EXPECT_TRUE(filterHistoryEntries(centresHistory(), "Could not open", HistoryStatusFilter::all, english).isEmpty());
}

TEST(CentresHistoryState, CountsAndEmptyTextFollowTheWholeHistory) {
    const auto history = centresHistory();
    EXPECT_EQ(failedHistoryCount(history), 2);
    EXPECT_EQ(failedHistoryCount({}), 0);
    // The flag says whether the history itself is empty: true gives the text for no records at
    // all, false the one for a filter that matched none. EXPECT_STREQ compares the characters;
    // EXPECT_EQ on two C strings would compare addresses.
    EXPECT_STREQ(historyEmptyText(true), "Henüz işlem kaydı oluşmadı.");
    EXPECT_STREQ(historyEmptyText(false), "Seçili filtre için kayıt bulunamadı.");
}
