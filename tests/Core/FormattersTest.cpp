/*
 * Checks the texts that byte counts, decimals, dates, durations, compression gains and counted
 * phrases take in English and Turkish. Most tests walk a table of inputs and expected texts, with
 * SCOPED_TRACE naming the row that failed. Two settings act apart from each other: the QLocale
 * handed to a formatter decides separators and date forms, while the words of durations, gains and
 * counts stay Turkish until an EnglishTable guard installs the English strings. The guard works on
 * the whole application, so its scope decides which checks see English.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <limits>

#include "Core/ByteCountFormatter.h"
#include "Core/DateFormatter.h"
#include "Core/DecimalText.h"
#include "Core/Localization.h"
#include "Core/QuantityPhrases.h"

using namespace nuvra;

namespace {

// Handed over explicitly, so that the expected texts do not hang on the language of the machine
// running the tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kTurkish(QLocale::Turkish, QLocale::Turkey);

// Installs the English string table for the lifetime of the guard.
class EnglishTable {
public:
    EnglishTable() {
        // An ASSERT macro cannot return from a constructor, so a table that fails to load is only
        // recorded as a failure and the test goes on.
        EXPECT_TRUE(m_translator.load(QStringLiteral(":/translations/nuvra_en.qm")));
        QCoreApplication::installTranslator(&m_translator);
    }
    // Tests that run later in the same process expect the Turkish formats again.
    ~EnglishTable() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

// The seconds are added to the whole-minute moment as a double, so they may carry a fraction,
// which QTime(hour, minute) has no place for.
Date utc(int year, int month, int day, int hour, int minute, double seconds = 0) {
    const QDateTime moment(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    return Date::fromUnixSeconds(double(moment.toSecsSinceEpoch()) + seconds);
}

}  // namespace

TEST(ByteCountFormatter, FileStyleFromKilobytesToTerabytes) {
    struct Row {
        qint64 bytes;
        const char* english;
        const char* turkish;
    };
    // Units are powers of 1000. Kilobytes are shown whole, megabytes with up to one decimal,
    // gigabytes and terabytes with up to two, and trailing zeros are dropped. Exactly zero has a
    // word of its own, while 1 byte is 0.001 KB and rounds to "0 KB". 1250000 is 1.25 MB, a tie
    // that goes to the even 1.2; 1350000 is 1.35 MB and goes to 1.4.
    const Row rows[] = {
        {0, "Zero KB", "Sıfır KB"},
        {1, "0 KB", "0 KB"},
        {500, "0 KB", "0 KB"},  // half to even
        {501, "1 KB", "1 KB"},
        {1500, "2 KB", "2 KB"},
        {2500, "2 KB", "2 KB"},
        {48213, "48 KB", "48 KB"},
        {999499, "999 KB", "999 KB"},
        {999999, "1,000 KB", "1.000 KB"},  // the unit is chosen before rounding
        {1000000, "1 MB", "1 MB"},
        {1250000, "1.2 MB", "1,2 MB"},
        {1350000, "1.4 MB", "1,4 MB"},
        {16777216, "16.8 MB", "16,8 MB"},
        {999999999, "1,000 MB", "1.000 MB"},
        {1000000000, "1 GB", "1 GB"},
        {4294967296, "4.29 GB", "4,29 GB"},
        {34359738368, "34.36 GB", "34,36 GB"},
        {1000000000000, "1 TB", "1 TB"},
        {1234567890123456, "1,234.57 TB", "1.234,57 TB"},
        {std::numeric_limits<qint64>::max(), "9,223,372.04 TB", "9.223.372,04 TB"},
        {-1500000, "-1.5 MB", "-1,5 MB"},
    };
    const ByteCountFormatter english(kEnglish), turkish(kTurkish);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(english.string(row.bytes), QString::fromUtf8(row.english));
        EXPECT_EQ(turkish.string(row.bytes), QString::fromUtf8(row.turkish));
    }
}

TEST(DecimalText, RoundsTheShortestDecimalFormHalfToEven) {
    EXPECT_EQ(decimalText(1.25, 1, kEnglish), "1.2");
    EXPECT_EQ(decimalText(1.35, 1, kEnglish), "1.4");
    // As a double 1.15 lies slightly below the tie and would round to 1.1; its shortest decimal
    // form is exactly 1.15, which goes to the even 1.2.
    EXPECT_EQ(decimalText(1.15, 1, kEnglish), "1.2");
    EXPECT_EQ(decimalText(9.995, 2, kEnglish), "10");
    EXPECT_EQ(decimalText(0.5, 0, kEnglish), "0");
    // A negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(decimalText(-0.04, 1, kEnglish), "0");
    EXPECT_EQ(decimalText(1234.5, 1, kTurkish, false, true), "1234,5");
    EXPECT_EQ(decimalText(2.0, 2, kEnglish, true, true), "2.00");
}

TEST(DateFormatter, MediumDateWithShortTimeInEitherLanguage) {
    struct Row {
        Date date;
        const char* english;
        const char* turkish;
    };
    // Seconds are cut off, not rounded: 17:05:30 stays 17:05. Reference seconds count from the
    // start of 2001 in UTC, so -0.5 has to go down to 23:59 of the day before; cutting towards
    // zero would give midnight.
    const Row rows[] = {
        {utc(2026, 12, 14, 17, 5, 30), "Dec 14, 2026 at 5:05 PM", "14 Ara 2026 17:05"},
        {utc(2001, 1, 2, 9, 7), "Jan 2, 2001 at 9:07 AM", "2 Oca 2001 09:07"},
        {utc(2024, 8, 31, 0, 0), "Aug 31, 2024 at 12:00 AM", "31 Ağu 2024 00:00"},
        // A fraction of a second before a minute still shows the earlier minute.
        {Date::fromReferenceSeconds(59.9996), "Jan 1, 2001 at 12:00 AM", "1 Oca 2001 00:00"},
        {Date::fromReferenceSeconds(-0.5), "Dec 31, 2000 at 11:59 PM", "31 Ara 2000 23:59"},
    };
    const DateFormatter english(kEnglish, QTimeZone::utc()), turkish(kTurkish, QTimeZone::utc());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.english);
        EXPECT_EQ(english.string(row.date), QString::fromUtf8(row.english));
        EXPECT_EQ(turkish.string(row.date), QString::fromUtf8(row.turkish));
    }
    // Istanbul is three hours ahead of UTC, so 17:05 becomes 20:05.
    const DateFormatter istanbul(kTurkish, QTimeZone("Europe/Istanbul"));
    EXPECT_EQ(istanbul.string(utc(2026, 12, 14, 17, 5)), QStringLiteral("14 Ara 2026 20:05"));
}

// The shared formatter speaks the default locale in effect, whichever was in effect at its first use.
TEST(DateFormatter, TheSharedOneFollowsTheDefaultLocale) {
    const QLocale before;
    const Date date = utc(2026, 12, 14, 17, 5);
    // Turkish comes round a second time to show that the shared formatter also switches back. No
    // time zone is named here, so the texts are compared with a newly built formatter's instead of
    // literals.
    for (const QLocale& locale : {kTurkish, kEnglish, kTurkish}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(sharedDateFormatter().string(date), DateFormatter(locale).string(date));
    }
    QLocale::setDefault(before);
}

// Other languages take the locale's short date and time, to the minute even where its time has seconds.
TEST(DateFormatter, OtherLocalesShowMinutesWithoutSeconds) {
    // The 30 seconds are there to be dropped: a time format that kept them would show 17:05:30.
    const Date date = utc(2026, 12, 14, 17, 5, 30);
    EXPECT_EQ(DateFormatter(QLocale::c(), QTimeZone::utc()).string(date), QStringLiteral("14 Dec 2026 17:05"));
    EXPECT_EQ(DateFormatter(QLocale(QLocale::German, QLocale::Germany), QTimeZone::utc()).string(date),
              QStringLiteral("14.12.26 17:05"));
}

// A stored date is any JSON number: 1.7e308, or an infinity from a literal past the double's range. It reads
// as the latest day a time can hold, or as the first day of year 1, in every time zone, never as a wrapped or
// empty date.
TEST(DateFormatter, DatesFarOutsideTheRangeShowTheNearestEnd) {
    const double infinity = std::numeric_limits<double>::infinity();
    // The zones lie on both sides of UTC: an earliest moment fixed in UTC would still fall in the
    // year before year 1 in New York.
    const DateFormatter formatters[] = {DateFormatter(kEnglish, QTimeZone::utc()),
                                        DateFormatter(kTurkish, QTimeZone("Europe/Istanbul")),
                                        DateFormatter(kEnglish, QTimeZone("America/New_York"))};
    for (const DateFormatter& formatter : formatters) {
        const QString latest = formatter.string(Date::fromReferenceSeconds(1.7e308));
        // The year in which a signed 64-bit count of milliseconds since 1970 runs out.
        EXPECT_TRUE(latest.contains(QStringLiteral("292278994"))) << latest.toStdString();
        EXPECT_EQ(formatter.string(Date::fromReferenceSeconds(infinity)), latest);
        // 1e19 is finite but already too large for a signed 64-bit integer, even as whole seconds.
        EXPECT_EQ(formatter.string(Date::fromReferenceSeconds(1e19)), latest);
        // The earliest is the first moment of year 1 where the formatter is, never a year before it.
        const QString earliest = formatter.string(Date::fromReferenceSeconds(-1.7e308));
        EXPECT_TRUE(earliest.contains(QStringLiteral("0001"))) << earliest.toStdString();
        EXPECT_FALSE(earliest.contains(u'-')) << earliest.toStdString();
        // -1e12 seconds, some 31,700 years back, would fit a 64-bit count of milliseconds, so the
        // lower end is held by the year and not by overflow alone.
        for (const double seconds : {-infinity, -1e308, -1e20, -1e12})
            EXPECT_EQ(formatter.string(Date::fromReferenceSeconds(seconds)), earliest) << seconds;
    }
}

TEST(QuantityPhrases, DurationTexts) {
    struct Row {
        double seconds;
        const char* english;
        const char* turkish;
    };
    // The form is chosen before rounding: milliseconds below 1 s, one decimal below 60 s, then
    // minutes and seconds. So 0.9996 reads "1000 ms" and 59.96 reads "60.0 sn". From a minute on
    // the fraction is cut, 125.9 giving 2 min 5 s, and minutes never turn into hours.
    const Row rows[] = {
        {0.0, "0 ms", "0 ms"},
        {0.0004, "0 ms", "0 ms"},
        {0.0005, "1 ms", "1 ms"},
        {0.9996, "1000 ms", "1000 ms"},
        {1.0, "1.0 sn", "1,0 sn"},
        {1.25, "1.2 sn", "1,2 sn"},  // as printf rounds the binary value
        {1.5, "1.5 sn", "1,5 sn"},
        {59.96, "60.0 sn", "60,0 sn"},
        {60.0, "1 dk 0 sn", "1 dk 0 sn"},
        {125.9, "2 dk 5 sn", "2 dk 5 sn"},
        {90000.0, "1500 dk 0 sn", "1500 dk 0 sn"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        // Without the English table the units stay "sn" and "dk"; the locale changes only the
        // separator.
        EXPECT_EQ(durationText(row.seconds, kEnglish), QString::fromUtf8(row.english));
        EXPECT_EQ(durationText(row.seconds, kTurkish), QString::fromUtf8(row.turkish));
    }
}

TEST(QuantityPhrases, CompressionGainTexts) {
    struct Row {
        qint64 input;
        qint64 output;
        std::optional<const char*> text;
    };
    // The percentage is the change relative to the input: 1000 to 875 saves 12.5%, shown as 13%.
    // The word follows the sizes before rounding, so 1000 to 1004 is "0% büyüdü" while equal sizes
    // give "0% kazanç". An input of zero or less has no text. The last row's percentage would pass
    // 64 bits and stops at the largest unsigned value.
    const Row rows[] = {
        {1000, 250, "75% kazanç"}, {1000, 1500, "50% büyüdü"},
        {1000, 1000, "0% kazanç"}, {1000, 875, "13% kazanç"},
        {8, 7, "13% kazanç"},      {1000, 1250, "25% büyüdü"},
        {1000, 0, "100% kazanç"},  {1, 1000000, "99999900% büyüdü"},
        {0, 10, std::nullopt},     {-5, 10, std::nullopt},
        // Exact halves round away from zero; in floating point 1 − 1005/1000 is a hair above −0.005.
        {1000, 1005, "1% büyüdü"}, {1000, 995, "1% kazanç"},
        {200, 201, "1% büyüdü"},   {1000, 1004, "0% büyüdü"},
        {std::numeric_limits<qint64>::max(), 0, "100% kazanç"},
        {1, std::numeric_limits<qint64>::max(), "18446744073709551615% büyüdü"},  // capped
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.input) + " -> " + std::to_string(row.output));
        const auto text = compressionGainText(row.input, row.output, kTurkish);
        // Has to stop the test on a mismatch, because row.text is dereferenced below after
        // checking text alone.
        ASSERT_EQ(text.has_value(), row.text.has_value());
        if (text) {
            EXPECT_EQ(*text, QString::fromUtf8(*row.text));
        }
    }
}

TEST(QuantityPhrases, EnglishTableReplacesTheFormats) {
    // A named guard lives to the end of the test; an unnamed temporary would take the table down
    // again at once.
    const EnglishTable table;
    EXPECT_EQ(durationText(1.5, kEnglish), QStringLiteral("1.5 s"));
    EXPECT_EQ(durationText(125.9, kEnglish), QStringLiteral("2 min 5 s"));
    EXPECT_EQ(compressionGainText(1000, 250, kEnglish), QStringLiteral("75% smaller"));
    EXPECT_EQ(compressionGainText(1000, 1500, kEnglish), QStringLiteral("50% larger"));
    EXPECT_EQ(ByteCountFormatter(kEnglish).string(0), QStringLiteral("Zero KB"));
}

TEST(CountTexts, EnglishHasOneFormForOneAndAnotherForMore) {
    // Each key is the Turkish source text itself, whose noun keeps one form for every number.
    // English takes the singular for 1 and the plural for 0 as well as for 5. The largest qint64
    // shows that the count is not cut to 32 bits.
    const struct {
        const char* key;
        qint64 count;
        const char* turkish;
        const char* english;
    } cases[] = {
        {"%d dakika", 1, "1 dakika", "1 minute"},
        {"%d dakika", 5, "5 dakika", "5 minutes"},
        {"%d dakika önce", 1, "1 dakika önce", "1 minute ago"},
        {"%d dakika önce", 0, "0 dakika önce", "0 minutes ago"},
        {"%d son kasa elinizin altında.", 1, "1 son kasa elinizin altında.", "1 recent vault at hand."},
        {"%d son kasa elinizin altında.", 3, "3 son kasa elinizin altında.", "3 recent vaults at hand."},
        {"%d dosya", 1, "1 dosya", "1 file"},
        {"%d dosya", std::numeric_limits<qint64>::max(), "9223372036854775807 dosya", "9223372036854775807 files"},
        {"%d fark bulundu.", 1, "1 fark bulundu.", "1 difference found."},
        {"%d bekleyen iş", 1, "1 bekleyen iş", "1 pending job"},
        {"%d geçici öğe", 2, "2 geçici öğe", "2 temporary items"},
        {"%d düzey", 1, "1 düzey", "1 level"},
        {"%d karakterlik", 240, "240 karakterlik", "240 characters"},
        {"Şifre %d bayttan uzun olamaz.", 4096, "Şifre 4096 bayttan uzun olamaz.",
         "The password cannot be longer than 4096 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(localizedCount(c.key, c.count, c.count), QString::fromUtf8(c.turkish));
        // Installed only after the Turkish check and removed at the end of each pass, so the next
        // case starts in Turkish again.
        EnglishTable english;
        EXPECT_EQ(localizedCount(c.key, c.count, c.count), QString::fromUtf8(c.english));
    }
}
