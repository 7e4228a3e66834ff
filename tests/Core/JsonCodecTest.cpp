/*
 * Exercises the JSON codec from both ends: a small record goes through encodeDocument and
 * decodeDocument, while hand-written and generated documents go straight to parse. Refused input
 * has to surface as json::DecodeError and a cancelled parse as TaskCancelled, so the exception
 * type is part of what is checked. Deep documents come from nestedJson and wide ones from
 * objectOfKeys, which the timing, repeated-key and cancellation tests share.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "Core/CancellationToken.h"
#include "Core/JsonCodec.h"
#include "Core/JsonLimits.h"
#include "support/NestedJson.h"

using namespace nuvra;
using json::Json;

namespace {

struct Sample {
    QString name;
    std::optional<qint64> size;
    std::vector<QUuid> ids;
    Date when;
    std::optional<QByteArray> bytes;

    // Members come out in the order of these calls, and optional() leaves out a member that has no
    // value; the expected text in the first test rests on both.
    Json toJson() const {
        return json::ObjectWriter()
            .field("name", name)
            .optional("size", size)
            .field("ids", ids)
            .field("when", when)
            .optional("bytes", bytes);
    }
    // The braces fill the fields by position, so the reads must stay in the order in which the
    // fields are declared.
    static Sample fromJson(const Json& j) {
        json::ObjectReader r(j, "Sample");
        return {r.required<QString>("name"), r.optional<qint64>("size"), r.required<std::vector<QUuid>>("ids"),
                r.required<Date>("when"), r.optional<QByteArray>("bytes")};
    }
};

}  // namespace

TEST(JsonCodec, WritesCompactInDeclarationOrderWithoutAbsentMembers) {
    // The byte array is given its length because its first byte is zero, where a length measured
    // from the literal would stop.
    Sample s{QStringLiteral("Kasa/İ"), std::nullopt,
             {QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"))},
             Date::fromReferenceSeconds(722.5), QByteArray("\x00\xff", 2)};
    const QByteArray text = json::encodeDocument(s);
    // The size member is missing altogether instead of being null, and the lower-case UUID comes
    // out in upper case. The bytes 00 FF become "AP8=": their six-bit groups are 0, 15 and 60,
    // followed by one pad.
    EXPECT_EQ(text, QByteArray(R"({"name":"Kasa/İ","ids":["E621E1F8-C36C-495A-93FC-0C247A3E6E5F"],"when":722.5,"bytes":"AP8="})"));
    const Sample back = json::decodeDocument<Sample>(text);
    // Sample has no equality operator, so the decoded value is compared by encoding it again.
    EXPECT_EQ(json::encodeDocument(back), text);
}

TEST(JsonCodec, ReadsStrictly) {
    struct Row {
        const char* document;
        bool ok;
    };
    const Row rows[] = {
        {R"({"name":"a","ids":[],"when":1})", true},
        {R"({"name":"a","ids":[],"when":1,"size":null,"extra":{"x":1}})", true},  // null optional, unknown member
        {R"({"name":"a","ids":[],"when":1,"size":3.0})", true},                   // whole number with a fraction part
        {R"({"ids":[],"when":1})", false},                                        // missing required
        {R"({"name":null,"ids":[],"when":1})", false},                            // null required
        {R"({"name":1,"ids":[],"when":1})", false},                               // wrong type
        {R"({"name":"a","ids":[],"when":"1"})", false},
        {R"({"name":"a","ids":[],"when":1,"size":3.5})", false},
        {R"({"name":"a","ids":["not-a-uuid"],"when":1})", false},
        {R"({"name":"a","ids":[],"when":1,"bytes":"AP8"})", false},  // unpadded Base64
        {R"({"name":"a","ids":[],"when":1,"bytes":"A*8="})", false},
        {R"([1,2])", false},
        {R"({"name":"a",)", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        // An exception of an unrelated type fails a refused row just as acceptance would.
        if (row.ok) EXPECT_NO_THROW(json::decodeDocument<Sample>(row.document));
        else EXPECT_THROW(json::decodeDocument<Sample>(row.document), json::DecodeError);
    }
}

TEST(JsonCodec, SingleValueCaseForm) {
    const Json encoded = json::encodeSingleValueCase("healthCheck", Json::object({{"a", 1}}));
    // The case name becomes the single key, and the value sits beneath it under "_0".
    EXPECT_EQ(json::serialize(encoded), QByteArray(R"({"healthCheck":{"_0":{"a":1}}})"));
    EXPECT_EQ(json::decodeSingleValueCase(encoded).caseName, "healthCheck");
    // In turn: no case, two cases, a value under the wrong key, and a case whose content is not an
    // object.
    for (const char* bad : {R"({})", R"({"a":{"_0":1},"b":{"_0":1}})", R"({"a":{"_1":1}})", R"({"a":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(json::decodeSingleValueCase(json::parse(bad)), json::DecodeError);
    }
}

TEST(JsonCodec, RefusesDocumentsNestedPastTheBound) {
    using test::nestedJson;
    // Taken from the codec's own limit, so the rows on either side of the bound follow it if it
    // changes.
    constexpr int bound = json::kMaximumDepth;
    struct Row {
        const char* what;
        QByteArray document;
        bool ok;
    };
    // In the last row the outer array adds one level to bound - 1, which reaches the bound
    // exactly, twice over. A depth count that did not fall again at each closing bracket would
    // refuse it.
    const Row rows[] = {
        {"arrays at the bound", nestedJson(bound), true},
        {"objects at the bound", nestedJson(bound, true), true},
        {"arrays past the bound", nestedJson(bound + 1), false},
        {"objects past the bound", nestedJson(bound + 1, true), false},
        {"a deep member of an object", R"({"ok":1,"deep":)" + nestedJson(100'000) + "}", false},
        {"arrays 100,000 deep", nestedJson(100'000), false},
        {"objects 100,000 deep", nestedJson(100'000, true), false},
        {"100,000 arrays never closed", QByteArray(100'000, '['), false},
        {"deep siblings each within the bound", "[" + nestedJson(bound - 1) + "," + nestedJson(bound - 1) + "]", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.ok) {
            EXPECT_NO_THROW(json::parse(row.document));
            continue;
        }
        // Spelled out instead of using EXPECT_THROW because the message is examined as well.
        try {
            json::parse(row.document);
            ADD_FAILURE() << "accepted";
        } catch (const json::DecodeError& e) {
            // A document that is never closed may be refused for its missing end, so the message
            // has to name the depth only where the text ends in a bracket.
            if (row.document.endsWith(']') || row.document.endsWith('}'))
                EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
        }
    }
}

namespace {

// One object of `count` distinct keys, each holding its number.
QByteArray objectOfKeys(int count) {
    QByteArray document("{");
    document.reserve(count * 16);
    for (int i = 0; i < count; ++i) {
        // The comma goes before every member but the first, so a count of 2 gives {"k0":0,"k1":1}.
        if (i) document += ',';
        document += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return document + "}";
}

}  // namespace

TEST(JsonCodec, AnObjectOfManyKeysParsesInLinearTime) {
    // The ordered object scanned every key it held on each insert: 80,000 keys took seconds, a million
    // (13 MB, within every size bound) more than a quarter of an hour.
    constexpr int count = 200'000;
    // Built before the clock starts, so that only the parse is measured.
    const QByteArray document = objectOfKeys(count);
    const std::clock_t started = std::clock();  // processor time, so a loaded machine does not count
    const Json parsed = json::parse(document);
    // Work that grows with the square of the key count would cost (200/80)² = 6.25 times as much
    // here as for the 80,000 keys mentioned above.
    EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 10.0);
    // Fatal on failure, since the iterator checks below need an object that has members.
    ASSERT_EQ(parsed.size(), size_t(count));
    // Order is the document's, and every key finds its own value.
    EXPECT_EQ(parsed.begin().key(), "k0");
    // end() lies past the last member, so one step back reaches k199999.
    EXPECT_EQ((--parsed.end()).key(), "k" + std::to_string(count - 1));
    EXPECT_EQ(parsed.at("k123456").get<int>(), 123456);
}

TEST(JsonCodec, ARepeatedKeyKeepsItsPlaceAndTakesTheLaterValue) {
    // As the library's own builder does, in a small object and in one large enough to be indexed.
    for (const int count : {3, 100}) {
        SCOPED_TRACE(count);
        QByteArray document = objectOfKeys(count);
        // Takes off the closing brace so that more members can follow; the appended text closes
        // the object again.
        document.chop(1);
        document += R"(,"k1":{"later":true},"k0":"again"})";
        const Json parsed = json::parse(document);
        // The two repeated keys replace values and add no members, so the size stays at count.
        ASSERT_EQ(parsed.size(), size_t(count));
        // The repeats come as k1 and then k0, yet iteration still starts with k0: the first
        // appearance of a key fixes its place.
        auto it = parsed.begin();
        EXPECT_EQ(it.key(), "k0");
        EXPECT_EQ(it.value(), "again");
        ++it;
        EXPECT_EQ(it.key(), "k1");
        EXPECT_EQ(json::serialize(it.value()), QByteArray(R"({"later":true})"));
        EXPECT_EQ(parsed.at("k2").get<int>(), 2);
    }
}

TEST(JsonCodec, ALongParseSeesCancellation) {
    CancellationToken token;
    // parse takes no token argument; it sees this one because the scope makes it the current token
    // of the thread.
    CancellationScope scope(token);
    const QByteArray small = R"({"a":[1,2,3]})";
    const QByteArray large = objectOfKeys(50'000);
    // Shows that the large document is accepted while the token is live, so the refusal below is
    // due to the cancellation alone.
    EXPECT_NO_THROW(json::parse(large));
    token.cancel();
    EXPECT_THROW(json::parse(large), TaskCancelled);
    // A document of a few values is read whole before the next test would come.
    EXPECT_NO_THROW(json::parse(small));
}
