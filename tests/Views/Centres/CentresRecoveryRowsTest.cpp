/*
 * Checks the functions that turn recovery jobs, temporary files and failed operations into display
 * rows, and the text a screen reader gets from each row. No view is built: a record goes in, a row
 * struct comes out, and its fields are compared. The last test also passes rows through a list
 * model and reads them back by role.
 */
#include <gtest/gtest.h>

#include "Core/DateFormatter.h"
#include "Models/RecoverySamples.h"
#include "Views/Centres/RecoveryListModels.h"
#include "Views/Centres/RecoveryRows.h"

using namespace nuvra;

namespace {

// Starts from a ready sample and overwrites the fields the tests look at. The message has two
// lines on purpose: a closed row may show only the first.
RecoveryJob recoveryRowsJob(const QString& id, std::optional<QString> path) {
    RecoveryJobRecord record = nuvra::testing::recoverySamples().front().record;
    record.id = id;
    record.kind = RecoveryJobKind::extraction;
    record.title = QString::fromUtf8("Çıkarma başarısız");
    record.message = QString::fromUtf8("Disk dolu.\nAyrıntı: yazılamadı.");
    record.path = std::move(path);
    record.createdAt = Date::fromUnixSeconds(1'800'000'000);
    return RecoveryJob(record, {});
}

}  // namespace

// A job row: closed it reads the first line, open the whole reason, the date and the file; the running
// job's badge is "Aktif", the others' their kind.
TEST(CentresRecoveryRows, JobRowsFollowTheJobAndItsState) {
    // The expected result for one combination of path, active job and open state; spoken lists the
    // parts in reading order.
    struct Case {
        const char* name;
        std::optional<QString> path;
        std::optional<QString> active;
        bool expanded;
        QString badge;
        QStringList spoken;
    };
    // Taken from the shared formatter and not written out, so the expectation follows the
    // formatter's own locale and time zone.
    const QString created = sharedDateFormatter().string(Date::fromUnixSeconds(1'800'000'000));
    const QString title = QString::fromUtf8("Çıkarma başarısız");
    // The job under test has the id J. In the second case J is the active job, so its badge
    // changes; in the third another job is active, so the badge stays with the kind. Only the open
    // row speaks the second line, the date and the path.
    const Case cases[] = {
        {"closed", QString("/a.nv"), std::nullopt, false, localized("Çıkarma"),
         {title, localized("Çıkarma"), QString::fromUtf8("Disk dolu.")}},
        {"active", std::nullopt, QString("J"), false, localized("Aktif"),
         {title, localized("Aktif"), QString::fromUtf8("Disk dolu.")}},
        {"openWithFile", QString("/a.nv"), QString("other"), true, localized("Çıkarma"),
         {title, localized("Çıkarma"), QString::fromUtf8("Disk dolu.\nAyrıntı: yazılamadı."), created, "/a.nv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecoveryJob job = recoveryRowsJob("J", c.path);
        const RecoveryJobRow row = makeRecoveryJobRow(job, c.active, c.expanded, sharedDateFormatter());
        EXPECT_EQ(row.id, "J");
        EXPECT_EQ(row.symbol, recoveryKindStyle(RecoveryJobKind::extraction).symbol);
        EXPECT_EQ(row.badge.text, c.badge);
        EXPECT_EQ(row.summary, QString::fromUtf8("Disk dolu."));
        EXPECT_EQ(row.path, c.path);
        // The spoken text is the parts joined by a comma and a space, so an absent path must leave
        // no trailing comma.
        EXPECT_EQ(recoveryJobAccessibleText(row), c.spoken.join(", "));
    }
}

// The file rows: a folder in blue, a file in the secondary colour, named as the path ends; a failure
// with the red badge, its date and file. The models keep their rows in place for the same entries.
TEST(CentresRecoveryRows, FileRowsAndTheirModels) {
    const RecoveryArtifactRow folder = makeRecoveryArtifactRow("/tmp/nuvra-x/extraction", true);
    EXPECT_EQ(folder.symbol, "folder.fill");
    EXPECT_EQ(folder.tint, StateTint::blue);
    // The title is the last part of the path; the second argument, not the disk, says whether it
    // is a folder, as nothing is created here.
    EXPECT_EQ(folder.title, "extraction");
    const RecoveryArtifactRow file = makeRecoveryArtifactRow("/tmp/nuvra-x/Vergi 2026.nv", false);
    EXPECT_EQ(file.symbol, "doc.fill");
    EXPECT_EQ(file.tint, StateTint::secondary);
    EXPECT_EQ(recoveryArtifactAccessibleText(file), "Vergi 2026.nv, /tmp/nuvra-x/Vergi 2026.nv");

    OperationHistoryEntry entry;
    entry.id = "f";
    entry.status = OperationHistoryEntry::Status::failed;
    entry.title = QString::fromUtf8("Kasa açılamadı");
    entry.message = "x";
    entry.timestamp = Date::fromUnixSeconds(1'800'000'000);
    const RecoveryFailureRow failure = makeRecoveryFailureRow(entry, sharedDateFormatter());
    EXPECT_EQ(failure.badge, (RecoveryBadge{localized("Başarısız"), StateTint::red}));
    EXPECT_EQ(failure.dateText, sharedDateFormatter().string(entry.timestamp));
    // The entry was given no path, and the row keeps it absent.
    EXPECT_FALSE(failure.path);

    RecoveryArtifactListModel model;
    model.setRows({folder, file});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1).data(Qt::DisplayRole).toString(), "Vergi 2026.nv");
    EXPECT_EQ(model.index(1).data(Qt::AccessibleTextRole).toString(), recoveryArtifactAccessibleText(file));
    // The full path serves as the row's id, since two files in different folders can share the
    // title.
    EXPECT_EQ(model.index(0).data(RecoveryArtifactListModel::IdRole).toString(), "/tmp/nuvra-x/extraction");
}
