/*
 * Covers the records kept about finished operations: stored history entries, the summaries made
 * from them, performance metrics and staging sizes. History is decoded from a golden document and
 * must encode to the same bytes, and an entry can then be turned into a summary with its own id.
 * The metric tests build a record, set optional fields and compare the composed text, which
 * depends on the process-wide default locale. A scoped guard therefore sets that locale and puts
 * the old one back.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QSet>
#include <functional>

#include "Core/ByteCountFormatter.h"
#include "ModelFixtures.h"
#include "Models/OperationHistoryEntry.h"
#include "Models/OperationPerformanceMetric.h"
#include "Models/OperationSummary.h"
#include "Models/StagingSizeSummary.h"

using namespace nuvra;
using nuvra::test::modelFixture;
using Kind = OperationSummary::Kind;
using Status = OperationHistoryEntry::Status;

namespace {

// The formatters follow the default locale, as start-up sets it from the language choice.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    // A default-constructed QLocale copies the current default. Members are initialised before the
    // constructor body runs, so this holds the old locale by the time setDefault replaces it.
    QLocale m_previous;
};

// Leaves the optional fields unset, so a test adds just what it needs. Each call draws a new id,
// so metrics meant to be equal must be copies of one another.
OperationPerformanceMetric metric(double duration) {
    OperationPerformanceMetric m;
    m.id = QUuid::createUuid();
    m.title = QStringLiteral("Kasa oluşturma");
    m.duration = duration;
    m.finishedAt = Date::fromReferenceSeconds(787000000);
    return m;
}

}  // namespace

TEST(OperationHistoryEntry, GoldenHistoryRoundTripsByteForByte) {
    const QByteArray golden = modelFixture("operation_history.json");
    const auto history = json::decodeDocument<std::vector<OperationHistoryEntry>>(golden);
    // Must stop the test on failure, because both elements are indexed below.
    ASSERT_EQ(history.size(), 2u);
    // Comparing bytes also fixes member order, number format and the omission of absent members.
    EXPECT_EQ(json::encodeDocument(history), golden);

    const OperationHistoryEntry& created = history[0];
    EXPECT_EQ(created.id, QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
    EXPECT_EQ(created.kind, Kind::created);
    EXPECT_EQ(created.status, Status::succeeded);
    EXPECT_EQ(created.path, QStringLiteral("/home/deniz/Belgeler/Aile Arşivi.nv"));
    EXPECT_EQ(created.itemCount, 3);
    // Larger than 4294967296, so the size would not survive a 32-bit integer.
    EXPECT_EQ(created.totalSize, 4295015509);
    EXPECT_EQ(created.timestamp.referenceSeconds(), 787000000.5);

    const OperationHistoryEntry& failed = history[1];
    EXPECT_EQ(failed.kind, Kind::healthChecked);
    EXPECT_EQ(failed.status, Status::failed);
    // The failed entry carries none of the optional members; they must read as absent, not as an
    // empty path or zero.
    EXPECT_FALSE(failed.path);
    EXPECT_FALSE(failed.itemCount);
    EXPECT_FALSE(failed.totalSize);
}

TEST(OperationHistoryEntry, ReadsNullOptionalsAsAbsentAndRejectsBadMembers) {
    // A run of members without braces, so each case can append its own members before closing the
    // object.
    const std::string base = R"("id":"x","kind":"opened","status":"succeeded","title":"t","message":"m")";
    const auto decode = [](const std::string& text) {
        return json::decodeDocument<OperationHistoryEntry>(QByteArray::fromStdString(text));
    };
    // The nulls and the unknown member x are accepted on reading but gone after encoding, which
    // leaves only the base members and the timestamp.
    const auto entry = decode("{" + base + R"(,"path":null,"itemCount":null,"totalSize":null,"timestamp":0,"x":1})");
    EXPECT_FALSE(entry.path);
    EXPECT_EQ(json::encodeDocument(entry), QByteArray::fromStdString("{" + base + R"(,"timestamp":0})"));

    // Each text has one fault, so a failure points at a single rule. Kind and status are
    // case-sensitive, counts must be whole numbers, and true does not pass as a timestamp.
    const std::string rejected[] = {
        "{" + base + "}",  // no timestamp
        R"({"id":"x","kind":"opened","status":"unknown","title":"t","message":"m","timestamp":0})",
        R"({"id":"x","kind":"opened","status":"Failed","title":"t","message":"m","timestamp":0})",
        R"({"id":"x","kind":"Opened","status":"failed","title":"t","message":"m","timestamp":0})",
        R"({"id":"x","kind":"opened","status":"failed","title":null,"message":"m","timestamp":0})",
        R"({"kind":"opened","status":"failed","title":"t","message":"m","timestamp":0})",
        "{" + base + R"(,"timestamp":0,"itemCount":"3"})",
        "{" + base + R"(,"timestamp":0,"totalSize":1.5})",
        "{" + base + R"(,"timestamp":0,"path":7})",
        "{" + base + R"(,"timestamp":true})",
    };
    for (const auto& text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode(text), json::DecodeError);
    }
}

TEST(OperationSummary, SymbolsAndColoursByKindAndStatus) {
    struct Row {
        Kind kind;
        const char* raw;
        const char* symbol;
        SystemColor color;
    };
    const Row rows[] = {
        {Kind::created, "created", "checkmark.seal.fill", SystemColor::green},
        {Kind::opened, "opened", "lock.open.fill", SystemColor::accent},
        {Kind::extracted, "extracted", "square.and.arrow.down.fill", SystemColor::blue},
        {Kind::batchCreated, "batchCreated", "square.stack.3d.up.fill", SystemColor::purple},
        {Kind::healthChecked, "healthChecked", "checkmark.shield.fill", SystemColor::mint},
        {Kind::compared, "compared", "arrow.left.and.right.circle.fill", SystemColor::teal},
        {Kind::reported, "reported", "doc.badge.gearshape", SystemColor::orange},
    };
    // Makes a newly added kind fail here until it gets a row of its own.
    ASSERT_EQ(std::size(rows), allCases<Kind>().size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(rawValue(row.kind), QString::fromLatin1(row.raw));
        EXPECT_EQ(enumFromRawValue<Kind>(QString::fromLatin1(row.raw)), row.kind);
        EXPECT_EQ(OperationSummary::systemImage(row.kind), QString::fromLatin1(row.symbol));
        EXPECT_EQ(OperationSummary::tint(row.kind), row.color);

        OperationHistoryEntry entry;
        entry.kind = row.kind;
        entry.status = Status::succeeded;
        EXPECT_EQ(entry.systemImage(), QString::fromLatin1(row.symbol));
        EXPECT_EQ(entry.tint(), row.color);
        // Failure overrides the look of the kind: every row must now give the same red symbol.
        entry.status = Status::failed;
        EXPECT_EQ(entry.systemImage(), QStringLiteral("xmark.octagon.fill"));
        EXPECT_EQ(entry.tint(), SystemColor::red);
    }
    EXPECT_FALSE(enumFromRawValue<Kind>(u"Created"));
    // A kind hashes as its raw text does under the same seed, so changing the raw text changes the
    // hash as well.
    EXPECT_EQ(qHash(Kind::compared, 42), qHash(QStringLiteral("compared"), 42));
}

TEST(OperationHistoryEntry, BecomesASummaryWithANewIdentity) {
    const auto history =
        json::decodeDocument<std::vector<OperationHistoryEntry>>(modelFixture("operation_history.json"));
    const OperationHistoryEntry& entry = history[0];
    // Two conversions of one entry give two ids, so a summary cannot be matched to its entry or to
    // another summary by id.
    const OperationSummary first = entry.toSummary();
    const OperationSummary second = entry.toSummary();
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
    // The UUID is brought to the entry's form, upper case without braces; otherwise the texts
    // would differ by format alone.
    EXPECT_NE(first.id.toString(QUuid::WithoutBraces).toUpper(), entry.id);
    EXPECT_EQ(first.kind, entry.kind);
    EXPECT_EQ(first.title, entry.title);
    EXPECT_EQ(first.message, entry.message);
    EXPECT_EQ(first.path, entry.path);
    EXPECT_EQ(first.itemCount, entry.itemCount);
    EXPECT_EQ(first.totalSize, entry.totalSize);
    EXPECT_EQ(first.timestamp, entry.timestamp);

    OperationSummary copy = first;
    EXPECT_EQ(copy, first);
    EXPECT_EQ(qHash(copy), qHash(first));
    // Clearing one optional must change both equality and hash.
    copy.totalSize.reset();
    EXPECT_NE(copy, first);
    EXPECT_NE(qHash(copy), qHash(first));
}

TEST(OperationPerformanceMetric, ThroughputRatioAndVerificationTexts) {
    // The guard needs a name: an unnamed temporary would restore the old locale at the end of this
    // statement.
    const DefaultLocale turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    struct Row {
        const char* what;
        double duration;
        std::optional<qint64> input;
        std::optional<qint64> output;
        std::optional<bool> verified;
        std::optional<OperationVerificationState> state;
        const char* summary;
    };
    // The text for 500 bytes comes from the formatter itself, and the loop puts it in place of the
    // literal 500 B/sn in the table.
    const QString rate = sharedByteCountFormatter().string(500) + QStringLiteral("/sn");
    // Throughput is input divided by duration: 1000 bytes in 2 s give 500 per second. The ratio
    // compares output with input: 250 of 1000 is a 75% saving, 1500 of 1000 is 50% growth, and 875
    // of 1000 saves 12.5%, shown as 13%. A missing or zero input drops both parts, while a zero
    // duration drops only the rate. Equal sizes count as a 0% saving, and a set verificationState
    // outranks verified.
    const Row rows[] = {
        {"only a duration", 2.0, {}, {}, {}, {}, "2,0 sn"},
        {"ratio", 2.0, 1000, 250, {}, {}, "2,0 sn · 500 B/sn · 75% kazanç"},
        {"growth", 0.5, 1000, 1500, {}, {}, "500 ms · 2 KB/sn · 50% büyüdü"},
        {"no input", 2.0, {}, 250, {}, {}, "2,0 sn"},
        {"zero input", 2.0, 0, 250, {}, {}, "2,0 sn"},
        {"zero duration keeps the ratio", 0.0, 1000, 875, {}, {}, "0 ms · 13% kazanç"},
        {"verified false", 2.0, {}, {}, false, {}, "2,0 sn · doğrulama kapalı"},
        {"verified true", 2.0, {}, {}, true, {}, "2,0 sn · doğrulandı"},
        {"state wins", 2.0, {}, {}, true, OperationVerificationState::pending, "2,0 sn · doğrulama sürüyor"},
        {"failed",
         61.0,
         3000000,
         3000000,
         {},
         OperationVerificationState::failed,
         "1 dk 1 sn · 49 KB/sn · 0% kazanç · doğrulama başarısız"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        OperationPerformanceMetric m = metric(row.duration);
        m.inputBytes = row.input;
        m.outputBytes = row.output;
        m.verified = row.verified;
        m.verificationState = row.state;
        QString expected = QString::fromUtf8(row.summary);
        expected.replace(QStringLiteral("500 B/sn"), rate);
        EXPECT_EQ(m.summaryText(), expected);
    }
    OperationPerformanceMetric none = metric(1.0);
    // Without sizes or verification data these texts are absent altogether, not empty strings, so
    // the summary has nothing to join.
    EXPECT_FALSE(none.throughputText());
    EXPECT_FALSE(none.compressionRatioText());
    EXPECT_FALSE(none.verificationText());
}

TEST(OperationPerformanceMetric, DurationFollowsTheLocale) {
    OperationPerformanceMetric m = metric(1.5);
    {
        // The inner scope ends the guard before the next locale is set. Both blocks use the same
        // metric, so the decimal separator is chosen when the text is requested, not when the
        // record is built.
        const DefaultLocale turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
        EXPECT_EQ(m.durationText(), QStringLiteral("1,5 sn"));
    }
    {
        const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(m.durationText(), QStringLiteral("1.5 sn"));
    }
}

TEST(OperationPerformanceMetric, EqualityAndHashingCoverEveryField) {
    const OperationPerformanceMetric a = metric(0.0);
    OperationPerformanceMetric negativeZero = a;
    // Negative zero equals zero but has another bit pattern, so the hash must not be taken from
    // the raw bits.
    negativeZero.duration = -0.0;
    EXPECT_EQ(negativeZero, a);
    EXPECT_EQ(qHash(negativeZero), qHash(a));

    // Each change touches one field. Optionals are set to an empty string, 0 or false, which must
    // still differ from absent. A field added to the metric needs an entry here to be covered.
    const std::vector<std::function<void(OperationPerformanceMetric&)>> changes = {
        [](auto& m) { m.id = QUuid::createUuid(); },
        [](auto& m) { m.title = QStringLiteral("x"); },
        [](auto& m) { m.duration = 1; },
        [](auto& m) { m.finishedAt = Date::fromReferenceSeconds(1); },
        [](auto& m) { m.path = QString(); },
        [](auto& m) { m.itemCount = 0; },
        [](auto& m) { m.inputBytes = 0; },
        [](auto& m) { m.outputBytes = 0; },
        [](auto& m) { m.compression = CompressionLevel::fast; },
        [](auto& m) { m.verified = false; },
        [](auto& m) { m.verificationState = OperationVerificationState::verified; },
    };
    for (std::size_t n = 0; n < changes.size(); ++n) {
        SCOPED_TRACE(n);
        // A fresh copy each time keeps changes from adding up and hiding a field that is not
        // compared.
        OperationPerformanceMetric b = a;
        changes[n](b);
        EXPECT_NE(a, b);
        EXPECT_NE(qHash(a), qHash(b));
    }
}

TEST(StagingSizeSummary, ComparesMapsByContent) {
    StagingSizeSummary a{10, 0, {{"/a", 4}, {"/b", 6}}, {}, false};
    // The same entries in another order must give an equal map.
    StagingSizeSummary b{10, 0, {{"/b", 6}, {"/a", 4}}, {}, false};
    EXPECT_EQ(a, b);
    b.mainBytesByPath["/a"] = 5;
    EXPECT_NE(a, b);
    // Undoes the size change, so the flag alone causes the next difference.
    b = a;
    b.isCalculating = true;
    EXPECT_NE(a, b);
}
