/*
 * Feeds small RSS documents to AppcastMetadataParser and checks which update entries come out. The
 * spelling cases go through items(), which wraps a fragment with feed() and calls parseItems; the
 * malformed and filtering cases call parseSupportedUpdates, which also takes the installed version
 * and build. newestUpdate and matchingUpdate are tested on hand-built lists, without any XML. No
 * state is shared, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include "App/AppcastMetadataParser.h"

namespace nuvra {
namespace {

// Declares the sparkle prefix but neither nuvra nor rss, which some cases use, so those pass only
// while the parser accepts undeclared prefixes. The channel's own title lies outside the items and
// must not turn up as an item's title.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Nuvra</title>" +
           items + "</channel></rss>";
}

// A failed parse becomes an empty list here, so callers must check the size to tell a broken
// fragment from a parsed one.
QList<AppcastUpdateMetadata> items(const QByteArray& body) {
    return AppcastMetadataParser::parseItems(feed(body)).value_or(QList<AppcastUpdateMetadata>());
}

struct ItemCase {
    const char* name;
    QByteArray item;
    // Filled by position: short version, build, title, description, kind. A nullopt means the item
    // gave no such value, which differs from an empty text.
    AppcastUpdateMetadata expected;
};

// An enclosure's version wins over a version element on either side of it: 40 before and 43 after
// both leave 42. For titles and descriptions the last one wins, and text ahead of a nested child
// is dropped, so lead<b>x</b>tail gives "tail".
TEST(AppcastMetadataParserTest, ReadsEachItemSpelling) {
    const QString v21 = QStringLiteral("2.1");
    const QString b42 = QStringLiteral("42");
    // The kind has an order of precedence: words in the title beat the enclosure's kind text, and
    // mandatory words beat critical ones. Kind text is not searched further once a non-blank one
    // is found, so "urgent" gives normal although kind="critical" follows. Flag attributes are
    // read for their value, but a mandatoryUpdate element counts by its presence, even holding
    // "false".
    const ItemCase cases[] = {
        {"framework attributes",
         "<item><enclosure sparkle:shortVersionString=\"2.1\" sparkle:version=\"42\"/></item>",
         {v21, b42, std::nullopt, std::nullopt, AppUpdateKind::normal}},
        {"plain and underscore attributes",
         "<item><enclosure shortVersionString=\" 2.1 \" sparkle_version=\"42\"/></item>",
         {v21, b42, std::nullopt, std::nullopt, AppUpdateKind::normal}},
        {"attribute names ignore case",
         "<item><enclosure VERSION=\"42\"/></item>",
         {std::nullopt, b42, std::nullopt, std::nullopt, AppUpdateKind::normal}},
        {"kind text on the enclosure",
         "<item><enclosure sparkle:version=\"42\" nuvra:updateKind=\"Zorunlu\"/></item>",
         {std::nullopt, b42, std::nullopt, std::nullopt, AppUpdateKind::mandatory}},
        {"title words override the enclosure",
         "<item><title>Critical fix 2.1</title><enclosure nuvra:updateKind=\"Zorunlu\"/></item>",
         {std::nullopt, std::nullopt, QStringLiteral("Critical fix 2.1"), std::nullopt, AppUpdateKind::critical}},
        {"mandatory words are tested first",
         "<item><title>Mandatory and critical update</title></item>",
         {std::nullopt, std::nullopt, QStringLiteral("Mandatory and critical update"), std::nullopt,
          AppUpdateKind::mandatory}},
        {"false mandatory flag, truthy critical flag",
         "<item><enclosure mandatoryUpdate=\"false\" criticalUpdate=\"YES\"/></item>",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, AppUpdateKind::critical}},
        {"mandatory flag with blanks",
         "<item><enclosure mandatoryUpdate=\" Evet \"/></item>",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, AppUpdateKind::mandatory}},
        {"only the first non-blank kind text counts",
         "<item><enclosure nuvra:kind=\"urgent\" kind=\"critical\"/></item>",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, AppUpdateKind::normal}},
        {"a mandatory element whatever it holds",
         "<item><nuvra:mandatoryUpdate>false</nuvra:mandatoryUpdate></item>",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, AppUpdateKind::mandatory}},
        {"prefixed and capitalised item names",
         "<rss:Item><title>A</title></rss:Item>",
         {std::nullopt, std::nullopt, QStringLiteral("A"), std::nullopt, AppUpdateKind::normal}},
        {"CDATA adds no text",
         "<item><description><![CDATA[Hidden]]></description></item>",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, AppUpdateKind::normal}},
        {"dotted capital I names no kind",
         "<item><title>KR\xC4\xB0T\xC4\xB0K</title></item>",
         {std::nullopt, std::nullopt, QStringLiteral("KR\u0130T\u0130K"), std::nullopt, AppUpdateKind::normal}},
        {"plain capitals do",
         "<item><title>KRITIK</title></item>",
         {std::nullopt, std::nullopt, QStringLiteral("KRITIK"), std::nullopt, AppUpdateKind::critical}},
        {"an enclosure replaces an earlier version element",
         "<item><sparkle:version>40</sparkle:version><enclosure sparkle:version=\"42\"/></item>",
         {std::nullopt, b42, std::nullopt, std::nullopt, AppUpdateKind::normal}},
        {"a later version element does not replace it",
         "<item><enclosure sparkle:version=\"42\"/><sparkle:version>43</sparkle:version></item>",
         {std::nullopt, b42, std::nullopt, std::nullopt, AppUpdateKind::normal}},
        {"later titles and descriptions replace earlier ones",
         "<item><title>One</title><title>Two</title><description>a</description><description> b </description>"
         "<updateKind>kritik</updateKind></item>",
         {std::nullopt, std::nullopt, QStringLiteral("Two"), QStringLiteral("b"), AppUpdateKind::critical}},
        {"text after the last child only",
         "<item><description>lead<b>x</b>tail</description></item>",
         {std::nullopt, std::nullopt, std::nullopt, QStringLiteral("tail"), AppUpdateKind::normal}},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<AppcastUpdateMetadata> parsed = items(c.item);
        // Must stay an ASSERT: first() on an empty list is invalid. It also ends the test, so the
        // cases after a failing one do not run.
        ASSERT_EQ(parsed.size(), 1);
        EXPECT_EQ(parsed.first(), c.expected);
    }
}

TEST(AppcastMetadataParserTest, MalformedXmlGivesNothing) {
    // parseSupportedUpdates reports a malformed document as an empty list, the same as a feed with
    // nothing newer. In the last document the enclosure is not self-closed, so </item> arrives
    // while it is still open.
    const QByteArray documents[] = {
        feed("<item><title>2.1</title></item><item><title>broken</item>"),
        "not xml at all",
        "",
        feed("<item><enclosure sparkle:version=\"42\"></item>"),
    };
    for (const QByteArray& document : documents) {
        SCOPED_TRACE(document.toStdString());
        EXPECT_TRUE(AppcastMetadataParser::parseSupportedUpdates(document, "1.0", "1").isEmpty());
    }
}

TEST(AppcastMetadataParserTest, RetainsOnlyNewerEntries) {
    const QByteArray document =
        feed("<item><enclosure sparkle:shortVersionString=\"2.1\" sparkle:version=\"42\"/></item>");
    // The short version decides first, 2.1 over 2.0. When it ties, the build decides: 42 is newer
    // than 41, but equal to 42 and then dropped.
    EXPECT_EQ(AppcastMetadataParser::parseSupportedUpdates(document, "2.0", "40").size(), 1);
    EXPECT_TRUE(AppcastMetadataParser::parseSupportedUpdates(document, "2.1", "42").isEmpty());
    EXPECT_EQ(AppcastMetadataParser::parseSupportedUpdates(document, "2.1", "41").size(), 1);
    // Without any version an item compares as the empty text: older than a real installed version.
    EXPECT_TRUE(
        AppcastMetadataParser::parseSupportedUpdates(feed("<item><title>x</title></item>"), "2.1", "4").isEmpty());
}

TEST(AppcastMetadataParserTest, PicksTheNewestAndTheFirstOfEquals) {
    // These two differ in title alone, so the title shows which of the equals was returned.
    const AppcastUpdateMetadata first{QStringLiteral("2.1"), QStringLiteral("42"), QStringLiteral("first"), {}, {}};
    const AppcastUpdateMetadata second{QStringLiteral("2.1"), QStringLiteral("42"), QStringLiteral("second"), {}, {}};
    EXPECT_EQ(AppcastMetadataParser::newestUpdate({first, second})->title, QStringLiteral("first"));
    const AppcastUpdateMetadata older{QStringLiteral("2.0"), {}, {}, {}, {}};
    const AppcastUpdateMetadata newer{QStringLiteral("2.0.1"), {}, {}, {}, {}};
    // The newer entry stands last, so returning the first element would fail here; without builds,
    // 2.0.1 beats 2.0 on the short version.
    EXPECT_EQ(AppcastMetadataParser::newestUpdate({older, newer}), newer);
    EXPECT_FALSE(AppcastMetadataParser::newestUpdate({}));
}

TEST(AppcastMetadataParserTest, MatchesAFoundUpdate) {
    const AppcastUpdateMetadata other{QStringLiteral("2.0"), QStringLiteral("42"), QStringLiteral("other"), {}, {}};
    // No short version, and blanks around the build: it still matches 2.1 (42), because a missing
    // short version conflicts with nothing and the build is compared trimmed.
    const AppcastUpdateMetadata bare{std::nullopt, QStringLiteral(" 42 "), QStringLiteral("bare"), {}, {}};
    const AppcastUpdateMetadata exact{QStringLiteral("2.1"), QStringLiteral("42"), QStringLiteral("exact"), {}, {}};
    const QList<AppcastUpdateMetadata> entries{other, bare, exact};
    // The entry "other" has the right build but is passed over, as its 2.0 contradicts 2.1. "bare"
    // is then taken although "exact", later in the list, agrees on both values.
    EXPECT_EQ(AppcastMetadataParser::matchingUpdate(QStringLiteral("2.1"), QStringLiteral("42"), entries)->title,
              QStringLiteral("bare"));
    EXPECT_EQ(AppcastMetadataParser::matchingUpdate(QStringLiteral("2.1"), QStringLiteral("42"), {other, exact})->title,
              QStringLiteral("exact"));
    // With no short version to look for, the build alone decides, so the first entry with 42 is
    // returned despite its 2.0.
    EXPECT_EQ(AppcastMetadataParser::matchingUpdate(std::nullopt, QStringLiteral("42"), entries)->title,
              QStringLiteral("other"));
    // The build is required: a blank one matches nothing, even with a short version that "exact"
    // carries.
    EXPECT_FALSE(AppcastMetadataParser::matchingUpdate(QStringLiteral("2.1"), QStringLiteral(" "), entries));
    EXPECT_FALSE(AppcastMetadataParser::matchingUpdate(QStringLiteral("2.1"), QStringLiteral("43"), entries));
}

}  // namespace
}  // namespace nuvra
