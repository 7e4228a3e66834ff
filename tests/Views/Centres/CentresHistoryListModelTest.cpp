/*
 * Checks the list model behind the history view. Sample entries are filtered, turned into rows for
 * a given current time and handed to HistoryListModel::setRows, then read back through the model's
 * roles as a view would read them. Signal spies check whether a second setRows leaves the rows
 * alone, updates them in place or resets the model.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Views/Centres/HistoryCenterState.h"
#include "Views/Centres/HistoryListModel.h"

using namespace nuvra;

namespace {

// The age is given in minutes and may be fractional: 0.5 puts the entry 30 seconds before now.
OperationHistoryEntry historyModelEntry(const char* id, OperationHistoryEntry::Status status, const char* title,
                                        std::optional<QString> path, double minutesAgo, Date now) {
    OperationHistoryEntry entry;
    entry.id = QString::fromUtf8(id);
    entry.kind = OperationSummary::Kind::created;
    entry.status = status;
    entry.title = QString::fromUtf8(title);
    entry.message = QStringLiteral("mesaj %1").arg(id);
    entry.path = std::move(path);
    entry.timestamp = now.addingSeconds(-minutesAgo * 60);
    return entry;
}

// One filter case: the query text, the status filter, and the ids expected in row order. The name
// also becomes the suffix of the test name, so it must be unique and use only letters, digits and
// underscores.
struct HistoryModelCase {
    const char* name;
    const char* query;
    HistoryStatusFilter filter;
    QStringList ids;
};

class CentresHistoryListModelTest : public ::testing::TestWithParam<HistoryModelCase> {};

// A fixed current time, so that relative texts such as "1 hour ago" do not change with the clock.
const Date kHistoryModelNow = Date::fromUnixSeconds(1'800'000'000);

// The ages are picked to fall into different time units: 30 seconds reads as now, 90 minutes as 1
// hour, and 3 * 24 * 60 minutes as 3 days. Entry b has no path, which covers the optional case.
QList<OperationHistoryEntry> historyModelEntries() {
    using S = OperationHistoryEntry::Status;
    return {historyModelEntry("a", S::succeeded, "Kasa oluşturuldu", QString("/home/u/a.nv"), 0.5, kHistoryModelNow),
            historyModelEntry("b", S::failed, "Kasa açılamadı", std::nullopt, 90, kHistoryModelNow),
            historyModelEntry("c", S::succeeded, "Dışa aktarıldı", QString("/tmp/c"), 3 * 24 * 60, kHistoryModelNow)};
}

// The list's rows are the state's filtered entries, in order, whatever the filter and the query.
TEST_P(CentresHistoryListModelTest, RowsFollowTheFilteredState) {
    const HistoryModelCase& c = GetParam();
    HistoryListModel model;
    model.setRows(makeHistoryRows(filterHistoryEntries(historyModelEntries(), QString::fromUtf8(c.query), c.filter),
                                  kHistoryModelNow));
    QStringList ids;
    // Reads the ids through the model's data, so both the row count and the order are tested and
    // not just the list passed in.
    for (int row = 0; row < model.rowCount(); ++row) ids << model.index(row).data(HistoryListModel::IdRole).toString();
    EXPECT_EQ(ids, c.ids);
}

// "tmp" occurs only in the path of c, not in a title or message, so that case proves that the
// search covers paths. "yok" occurs nowhere and gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, CentresHistoryListModelTest,
    ::testing::Values(HistoryModelCase{"all", "", HistoryStatusFilter::all, {"a", "b", "c"}},
                      HistoryModelCase{"failed", "", HistoryStatusFilter::failed, {"b"}},
                      HistoryModelCase{"succeeded", "", HistoryStatusFilter::succeeded, {"a", "c"}},
                      HistoryModelCase{"pathQuery", "tmp", HistoryStatusFilter::all, {"c"}},
                      HistoryModelCase{"nothing", "yok", HistoryStatusFilter::all, {}}),
    [](const ::testing::TestParamInfo<HistoryModelCase>& info) { return std::string(info.param.name); });

// Every role of a row carries what the card showed: symbol and tint of the entry, looked-up texts,
// the path only when there is one, the time as seen now, and all of it read aloud.
TEST(CentresHistoryListModel, RolesCarryTheRowValues) {
    const QList<OperationHistoryEntry> entries = historyModelEntries();
    HistoryListModel model;
    model.setRows(makeHistoryRows(entries, kHistoryModelNow));
    ASSERT_EQ(model.rowCount(), 3);
    // The path is a QVariant because an entry without one must give an invalid value, which is not
    // the same as an empty string.
    struct RoleCase {
        int row;
        QVariant path;
        QString time;
    };
    // For row 1, 90 minutes are 1.5 hours and the text rounds down to 1.
    for (const RoleCase& c : {RoleCase{0, QString("/home/u/a.nv"), localized("Şimdi")},
                              RoleCase{1, QVariant(), localizedFormat("%d sa önce", 1)},
                              RoleCase{2, QString("/tmp/c"), localizedCount("%d gün önce", 3, 3)}}) {
        SCOPED_TRACE(c.row);
        const QModelIndex index = model.index(c.row);
        const OperationHistoryEntry& entry = entries.at(c.row);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), localized(entry.title.toUtf8().constData()));
        EXPECT_EQ(index.data(HistoryListModel::SymbolRole).toString(), entry.systemImage());
        // The tint travels through the role as an int, so it is cast back before comparing.
        EXPECT_EQ(StateTint(index.data(HistoryListModel::TintRole).toInt()), stateTint(entry.tint()));
        EXPECT_EQ(index.data(HistoryListModel::MessageRole).toString(), entry.message);
        EXPECT_EQ(index.data(HistoryListModel::PathRole), c.path);
        EXPECT_EQ(index.data(HistoryListModel::TimeTextRole).toString(), c.time);
        // The spoken order is title, time, message and then the path. The path is added only when
        // valid, so row 1 does not end in a stray comma.
        QStringList spoken{index.data(Qt::DisplayRole).toString(), c.time, entry.message};
        if (c.path.isValid()) spoken << c.path.toString();
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), spoken.join(", "));
    }
}

// New times for the same entries change the rows in place (the view keeps its place); other entries
// replace the rows.
TEST(CentresHistoryListModel, SameEntriesChangeInPlaceOthersReset) {
    HistoryListModel model;
    model.setRows(makeHistoryRows(historyModelEntries(), kHistoryModelNow));
    // The spies start after the first fill, so the signals of that call are not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setRows(makeHistoryRows(historyModelEntries(), kHistoryModelNow));
    EXPECT_EQ(resets.size() + changes.size(), 0) << "nothing changed";
    // Two hours later entry a is 7,230 seconds old and reads as 2 hours. The ids stay the same, so
    // the whole update arrives as a single dataChanged and a view can keep its selection and
    // scroll position.
    model.setRows(makeHistoryRows(historyModelEntries(), kHistoryModelNow.addingSeconds(2 * 3600)));
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(model.index(0).data(HistoryListModel::TimeTextRole).toString(), localizedFormat("%d sa önce", 2));
    // Dropping entry a leaves b and c, a different set of entries, so the model resets. The spy
    // has counted since the start, so 1 means this call caused the only reset.
    model.setRows(makeHistoryRows(historyModelEntries().mid(1), kHistoryModelNow));
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.rowCount(), 2);
}

}  // namespace
