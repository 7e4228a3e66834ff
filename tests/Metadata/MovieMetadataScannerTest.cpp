// The box walker and its metadata rules on movies built box by box: the cases ffmpeg cannot make
// (QuickTime keys, 3GPP texts, XMP packets, odd values) and hostile structures.

#include <gtest/gtest.h>

#include <QtEndian>

#include "Metadata/IsoBoxReader.h"
#include "Metadata/MovieMetadataScanner.h"

namespace nuvra {
namespace {

// Box fields are big-endian whatever the host, so the value is converted on the way in: be32(24)
// gives the bytes 00 00 00 18.
QByteArray be32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The size counts its own four bytes and the four of the type, so a 4-byte payload makes a 12-byte
// box. The type has to be four characters long, or size and content no longer agree.
QByteArray box(QByteArrayView type, const QByteArray& payload) {
    return be32(quint32(8 + payload.size())) + type.toByteArray() + payload;
}

// The four zero bytes are the version (one byte) and the flags (three) that stand before the
// content.
QByteArray fullBox(QByteArrayView type, const QByteArray& payload) { return box(type, be32(0) + payload); }

// An item-list value: well-known type, locale, value.
QByteArray data(quint32 type, const QByteArray& value) { return box("data", be32(type) + be32(0) + value); }

// Four zero bytes stand before the type and twelve after it, with no name at the end: 32 bytes
// with the box header.
QByteArray handler(QByteArrayView type) { return fullBox("hdlr", be32(0) + type.toByteArray() + QByteArray(12, '\0')); }

// A QuickTime text entry: length, language (English as an ISO code), text.
QByteArray quickTimeText(QByteArrayView type, const QByteArray& text) {
    // The length field has 16 bits and counts the text alone, so a text given here must stay below
    // 65536 bytes.
    QByteArray record(4, '\0');
    qToBigEndian(quint16(text.size()), record.data());
    // Three letters of five bits each, counted from a = 1: e, n, g are 5, 14, 7, and 5 * 1024 + 14
    // * 32 + 7 = 0x15C7.
    qToBigEndian(quint16(0x15C7), record.data() + 2);
    return box(type, record + text);
}

// Unlike the QuickTime entry, this one has a version field and no length: the text runs to the
// zero byte at its end.
QByteArray threeGppText(QByteArrayView type, const QByteArray& text) {
    return fullBox(type, QByteArray("\x15\xC7", 2) + text + '\0');
}

// Each entry has the shape of a box, with the key's namespace in place of a type. A key's number
// is its position in the list, starting at 1.
QByteArray keys(const QList<QByteArray>& names) {
    QByteArray entries;
    for (const QByteArray& name : names) entries += box("mdta", name);
    return fullBox("keys", be32(quint32(names.size())) + entries);
}

// The key's number stands where a box has its type. For data(1, "note") the value takes 8 + 8 + 4
// = 20 bytes, so the item's size is 28.
QByteArray keyedItem(quint32 index, const QByteArray& value) { return be32(8 + value.size()) + be32(index) + value; }

const QByteArray kXmpUuid = QByteArray::fromHex("BE7ACFCB97A942E89C71999491E3AFAC");

// A movie box with a header and the given further boxes, after a file-type box.
QByteArray movie(const QByteArray& movieChildren, const QByteArray& after = {}) {
    // The further boxes go inside moov behind its header, while `after` lands beside moov at file
    // level, where the uuid cases need it.
    return box("ftyp", "isom\0\0\0\0isom") + box("moov", fullBox("mvhd", QByteArray(96, '\0')) + movieChildren) + after;
}

QByteArray track(const QByteArray& children) { return box("trak", fullBox("tkhd", QByteArray(80, '\0')) + children); }

// A MovieStructureError passes through to the caller; the refusal test relies on that.
MovieMetadataFindings scan(const QByteArray& file) {
    const MemoryByteSource source(file);
    return MovieMetadataScanner(source).scan();
}

// The name becomes part of the test's name, so it must be unique in the list and made of letters
// and digits.
struct ScanCase {
    const char* name;
    QByteArray file;
    MovieMetadataFindings expected;
};

// In the cases below the second flag comes only with the first. Location, title, author, artist
// and cover values set both; comments, numbers, vendor entries, track names and XMP packets set
// the first alone.
constexpr MovieMetadataFindings kNone{false, false};
constexpr MovieMetadataFindings kContainer{true, false};
constexpr MovieMetadataFindings kBoth{true, true};

class MovieScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(MovieScannerTest, FindsWhatTheBoxesHold) { EXPECT_EQ(scan(GetParam().file), GetParam().expected); }

// Two keys are declared but no ilst box follows, so there are names without a value. The meta box
// is written without a version field here; IsoMetaWithVersion has one, and the walker must cope
// with both forms.
const QByteArray kQuickTimeMeta =
    box("meta", handler("mdta") + keys({"com.apple.quicktime.location.ISO6709", "com.apple.quicktime.comment"}));

// Some cases turn on their numbers. KeyIndexOutOfRange asks for key 7 of a list of one: the name
// is unknown, yet the value still counts. LargeSize announces 0x18 = 24 bytes, which is 4 + 4 + 8
// of header and 8 of content. UserDataTerminator holds four zero bytes, too few for a box header,
// and must not be taken for a broken box. Texts with zero bytes inside are given with an explicit
// length, since a plain literal would end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MovieScannerTest,
    ::testing::Values(
        ScanCase{"NoMetadata", movie({}), kNone},
        ScanCase{"PaddingOnly", movie(box("udta", box("free", QByteArray(16, '\0')))), kNone},
        // QuickTime metadata: items name their key by index.
        ScanCase{"KeyedLocation",
                 movie(box("meta", handler("mdta") + keys({"com.apple.quicktime.location.ISO6709"}) +
                                       box("ilst", keyedItem(1, data(1, "+48.8577+002.2950/"))))),
                 kBoth},
        ScanCase{"KeyedComment",
                 movie(box("meta", handler("mdta") + keys({"com.apple.quicktime.comment"}) +
                                       box("ilst", keyedItem(1, data(1, "note"))))),
                 kContainer},
        ScanCase{"KeyIndexOutOfRange",
                 movie(box("meta", handler("mdta") + keys({"com.apple.quicktime.title"}) +
                                       box("ilst", keyedItem(7, data(1, "x"))))),
                 kContainer},
        ScanCase{"KeysWithoutItems", movie(kQuickTimeMeta), kNone},
        // The value rules: blank text is nothing, numbers and binary data are values, even zero bytes.
        ScanCase{"BlankUtf8Item",
                 movie(box("udta", box("meta", handler("mdir") + box("ilst", box("\251nam", data(1, " \n\r\t ")))))),
                 kNone},
        ScanCase{"BlankUtf16Item",
                 movie(box("udta", box("meta", handler("mdir") +
                                                   box("ilst", box("\251nam", data(2, QByteArray("\0 \0\n", 4))))))),
                 kNone},
        ScanCase{"NumberItem",
                 movie(box("udta", box("meta", handler("mdir") + box("ilst", box("tmpo", data(21, "\0\x78")))))),
                 kContainer},
        ScanCase{"ZeroByteDataItem",
                 movie(box("udta", box("meta", handler("mdir") + box("ilst", box("----", data(0, {})))))), kContainer},
        ScanCase{"ItemWithoutData", movie(box("udta", box("meta", handler("mdir") + box("ilst", box("\251nam", {}))))),
                 kNone},
        ScanCase{"IsoMetaWithVersion",
                 movie(box("udta", fullBox("meta", handler("mdir") + box("ilst", box("covr", data(13, "\xFF\xD8")))))),
                 kBoth},
        // QuickTime and 3GPP user data texts.
        ScanCase{"QuickTimeLocation", movie(box("udta", quickTimeText("\251xyz", "+48.8577+002.2950/"))), kBoth},
        ScanCase{"QuickTimeBlankTitle", movie(box("udta", quickTimeText("\251nam", "   "))), kNone},
        ScanCase{"QuickTimeComment", movie(box("udta", quickTimeText("\251cmt", "hello"))), kContainer},
        ScanCase{"ThreeGppTitle", movie(box("udta", threeGppText("titl", "Trip"))), kBoth},
        ScanCase{"ThreeGppBlankTitle", movie(box("udta", threeGppText("titl", " \n"))), kNone},
        ScanCase{"ThreeGppUtf16Title", movie(box("udta", threeGppText("auth", QByteArray("\xFE\xFF\0J\0o", 6)))),
                 kBoth},
        ScanCase{"VendorEntry", movie(box("udta", box("smta", QByteArray(12, '\x01')))), kContainer},
        // Track level and file level.
        ScanCase{"TrackName", movie(track(box("udta", box("name", "Camera 2")))), kContainer},
        ScanCase{"TrackBlankName", movie(track(box("udta", box("name", QByteArray(" \0", 2))))), kNone},
        ScanCase{"XmpPacket", movie({}, box("uuid", kXmpUuid + "<x:xmpmeta>Jane</x:xmpmeta>")), kContainer},
        ScanCase{"BlankXmpPacket", movie({}, box("uuid", kXmpUuid + "\n  \n")), kNone},
        ScanCase{"OtherUuid", movie({}, box("uuid", QByteArray(16, '\x11') + "data")), kNone},
        ScanCase{"FileLevelMeta",
                 box("meta", handler("mdir") + box("ilst", box("\251ART", data(1, "Jane")))) + movie({}), kBoth},
        // Sizes: zero runs to the end, one announces a 64-bit size; a terminator may close user data.
        ScanCase{"SizeZeroRunsToTheEnd", movie({}) + be32(0) + "mdat" + QByteArray(40, '\x07'), kNone},
        ScanCase{"LargeSize",
                 movie({}) + be32(1) + "mdat" + QByteArray::fromHex("0000000000000018") + QByteArray(8, '\0'), kNone},
        ScanCase{"UserDataTerminator", movie(box("udta", be32(0))), kNone}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(MovieScanner, ATextCutAtTheReadLimitCountsAsAValue) {
    // A blank start of a long text proves nothing about the rest.
    const QByteArray longBlank(MovieMetadataScanner::kMaxValueBytes + 10, ' ');
    // The whole text is blank, but the scanner reads no further than its limit and so cannot know
    // that.
    EXPECT_EQ(scan(movie(box("udta", box("name", longBlank)))), kContainer);
    // The same blanks in a text short enough to be read whole are nothing. This needs a limit of
    // at least 1000 bytes.
    EXPECT_EQ(scan(movie(box("udta", box("name", longBlank.first(1000))))), kNone);
}

TEST(MovieScanner, UntrustworthyStructuresAreRefused) {
    QByteArray manyBoxes = movie({});
    // The <= adds one box more than the limit, so the count is exceeded even without the boxes of
    // the movie itself.
    for (quint64 i = 0; i <= IsoBoxReader::kMaxBoxes; ++i) manyBoxes += box("free", {});

    // Apart from NoMovieBox, ManyBoxes and Empty, the sizes give these away. BoxPastTheFile
    // announces 4096 bytes where 8 are left, and a size of 4 cannot even cover the 8-byte header.
    // The two scripts are plain text: read as a size, their first four characters reach far past
    // the end.
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"NoMovieBox", box("ftyp", "isom") + box("mdat", "x")},
        {"Playlist", "#EXTM3U\n#EXT-X-VERSION:3\n#EXTINF:10,\nhttp://example.com/a.ts\n"},
        {"ConcatScript", "ffconcat version 1.0\nfile '/etc/passwd'\n"},
        {"BoxPastTheFile", movie({}) + be32(4096) + "mdat"},
        {"ChildPastItsParent", box("moov", box("udta", {}) + be32(100) + "trak")},
        {"SizeSmallerThanItsHeader", be32(4) + "moov" + QByteArray(8, '\0')},
        {"LargeSizePastTheFile", be32(1) + "moov" + QByteArray::fromHex("00000000FFFFFFFF")},
        {"ManyBoxes", manyBoxes},
        {"Empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(scan(c.file), MovieStructureError);
    }
}

TEST(MovieScanner, TheWalkStopsAtItsDepthLimit) {
    QByteArray nested = box("free", {});
    // Each round wraps the boxes so far in one more moov, so the nesting goes beyond the limit
    // whatever its value.
    for (int i = 0; i < IsoBoxReader::kMaxDepth + 2; ++i) nested = box("moov", nested);
    const MemoryByteSource source(nested);
    IsoBoxReader reader(source);
    // A std::function, because the callback hands itself on to the reader and a lambda cannot name
    // itself. It keeps no depth of its own, so stopping is left to the reader.
    std::function<bool(const IsoBox&)> descend = [&](const IsoBox& box) {
        reader.forEachChild(box, descend);
        return true;
    };
    // Without the limit the walk would reach the empty free box and return normally, and this
    // would fail.
    EXPECT_THROW(reader.forEachChild(0, reader.fileSize(), -1, descend), MovieStructureError);
}

}  // namespace
}  // namespace nuvra
