/*
 * Checks the text a VaultHealthReport gives for its compression ratio, and that its equality takes
 * in the status and the archive size.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "Models/VaultHealthReport.h"

using namespace nuvra;

TEST(VaultHealthReport, CompressionRatioText) {
    struct Row {
        std::optional<qint64> archiveSize;
        qint64 totalSize;
        const char* format;  // null: no text
        qint64 percent;
    };
    // The percentage is the difference between the sizes relative to the total: 875 of 1000 saves
    // 12.5, shown as 13. The wording follows the exact sizes and not the rounded number, so 1004
    // of 1000 reads as growth of 0.
    const Row rows[] = {
        {std::nullopt, 1000, nullptr, 0},
        {500, 0, nullptr, 0},
        {500, -3, nullptr, 0},
        {0, 1, "%d%% kazanç", 100},
        {1000, 1000, "%d%% kazanç", 0},
        {875, 1000, "%d%% kazanç", 13},  // 12.5 rounds away from zero
        {1125, 1000, "%d%% büyüdü", 13},
        {1004, 1000, "%d%% büyüdü", 0},
        {2000, 1000, "%d%% büyüdü", 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.archiveSize.value_or(-1) << " / " << row.totalSize);
        VaultHealthReport report;
        report.archiveSize = row.archiveSize;
        report.totalSize = row.totalSize;
        const auto text = report.compressionRatioText();
        if (!row.format) {
            EXPECT_FALSE(text);
            continue;
        }
        ASSERT_TRUE(text);
        // The placeholder is filled with the default locale's number text, so the test holds under
        // any locale.
        EXPECT_EQ(
            *text,
            QString::fromUtf8(row.format).replace(QStringLiteral("%d%%"), QLocale().toString(row.percent) + u'%'));
    }
}

TEST(VaultHealthReport, EqualityCoversChangeableFields) {
    VaultHealthReport a;
    a.id = QUuid::createUuid();
    a.archiveName = QStringLiteral("Vergi.nv");
    VaultHealthReport b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.verificationStatus = VaultVerificationStatus::verified;
    EXPECT_NE(a, b);
    // Undoes the status change, so that the next inequality can come from archiveSize alone.
    b = a;
    b.archiveSize = 0;
    EXPECT_NE(a, b);
}
