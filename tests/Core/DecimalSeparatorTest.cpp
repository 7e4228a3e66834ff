/*
 * Checks that durationText takes its decimal separator from the QLocale it is given, even while
 * the C library's LC_NUMERIC is a Turkish locale built for the test in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

#include "Core/QuantityPhrases.h"

namespace nuvra {
namespace {

// The process's C locale writes "18,4" where the desktop's language is Turkish; the interface's own
// language decides the separator.
TEST(DecimalSeparatorTest, FractionsFollowTheInterfaceLanguageNotTheProcessLocale) {
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    const QString compiled = locales.filePath(QStringLiteral("tr_TR.UTF-8"));
    if (QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("tr_TR"), QStringLiteral("-f"),
                                                        QStringLiteral("UTF-8"), compiled}) != 0)
        GTEST_SKIP() << "localedef cannot build a Turkish locale here";
    // glibc looks for the locale's name under LOCPATH, so this has to be set before setlocale asks
    // for it.
    ASSERT_EQ(setenv("LOCPATH", locales.path().toLocal8Bit().constData(), 1), 0);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "tr_TR.UTF-8"), nullptr);
    // Both texts are made while the Turkish LC_NUMERIC holds: an English "18,4" would show the
    // process locale leaking in.
    const QString english = durationText(18.4, QLocale(QLocale::English, QLocale::UnitedStates));
    const QString turkish = durationText(18.4, QLocale(QLocale::Turkish, QLocale::Turkey));
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
    EXPECT_TRUE(english.startsWith(QStringLiteral("18.4 "))) << english.toStdString();
    EXPECT_TRUE(turkish.startsWith(QStringLiteral("18,4 "))) << turkish.toStdString();
}

}  // namespace
}  // namespace nuvra
