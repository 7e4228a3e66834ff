/*
 * Checks how formatText fills placeholders and how nested CancellationScopes switch the current
 * token of the thread, observed through throwIfCancelled.
 */
#include <gtest/gtest.h>

#include "Core/CancellationToken.h"
#include "Core/Localization.h"

using namespace nuvra;

TEST(FormatText, FillsPlaceholdersInOrder) {
    struct Row {
        const char* format;
        QStringList args;
        const char* expected;
    };
    // In "%%%d" the first two signs give one literal percent and %d then takes "40", hence "%40".
    // A placeholder without an argument, an unknown letter and a lone percent at the end stay as
    // written.
    const Row rows[] = {
        {"%@ dosya", {"3"}, "3 dosya"},
        {"%d / %d", {"1", "2"}, "1 / 2"},
        {"%%%d", {"40"}, "%40"},
        {"%@\n\nNe yapabilirsiniz:\n%@", {"A", "B"}, "A\n\nNe yapabilirsiniz:\nB"},
        {"%@ ve %@", {"yalnız"}, "yalnız ve %@"},
        {"sonda %", {}, "sonda %"},
        {"%x kalır", {"a"}, "%x kalır"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(formatText(QString::fromUtf8(row.format), row.args), QString::fromUtf8(row.expected));
    }
    EXPECT_EQ(formatText(QStringLiteral("%d öğe, %@"), 25000, QStringLiteral("tamam")), QStringLiteral("25000 öğe, tamam"));
}

TEST(CancellationToken, ScopeInstallsAndRestoresTheThreadToken) {
    CancellationToken outer;
    CancellationToken inner;
    {
        CancellationScope a(outer);
        {
            CancellationScope b(inner);
            inner.cancel();
            EXPECT_THROW(throwIfCancelled(), TaskCancelled);
        }
        EXPECT_NO_THROW(throwIfCancelled());
        // Copies share one state, so cancelling the copy cancels the token that the scope
        // installed.
        CancellationToken copy = outer;
        copy.cancel();
        EXPECT_TRUE(CancellationToken::current().isCancelled());
    }
    // outer is still cancelled, but no scope installs it any more.
    EXPECT_NO_THROW(throwIfCancelled());
}
