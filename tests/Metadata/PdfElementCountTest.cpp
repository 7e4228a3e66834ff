// The count of what a PDF parser would build, in the pieces the cost bound feeds it.

// qpdf hands out std::shared_ptr, not its old PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Metadata/PdfElementCount.h"
#include "Metadata/PdfObjectStreamOffsets.h"
#include "Metadata/QpdfStreamCount.h"

namespace nuvra {
namespace {

std::size_t countOf(const std::vector<std::string>& streams, bool startEachAgain) {
    PdfElementCount count(false);
    for (const std::string& stream : streams) {
        if (startEachAgain) count.startAgain();
        count.feed(stream.data(), stream.size());
    }
    return count.count();
}

// A stream that ends inside a string, a comment or a hexadecimal string leaves the next one counted in
// full once the count starts again: qpdf parses each object stream on its own.
TEST(PdfElementCountTest, EachStreamIsCountedFromItsOwnStart) {
    const struct {
        const char* name;
        std::vector<std::string> streams;
        std::size_t counted;      // each stream from its own start
        std::size_t runTogether;  // the bytes as one run
    } cases[] = {
        {"a reference", {"5 0 R"}, 3, 3},
        {"an open string", {"(never closed", "[1 2 /A]"}, 5, 1},
        {"an open comment", {"% no line end", "<< /A 1 >>"}, 3, 0},
        {"an open hexadecimal string", {"<00ff", "[ ]"}, 2, 1},
        {"closed syntax", {"(a) 1", "/B [2]"}, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countOf(c.streams, true), c.counted);
        EXPECT_EQ(countOf(c.streams, false), c.runTogether);
    }
}

// A stray byte between objects opens a string, a hexadecimal string or a comment that the parser never
// sees, as it reads each object at its own offset: the next "obj" keyword ends it, and the object is counted.
TEST(PdfElementCountTest, AnObjectKeywordEndsWhatAStrayByteOpened) {
    const struct {
        const char* name;
        std::string file;
        std::size_t counted;
    } cases[] = {
        // The stray string counts as one; what it swallowed of the object's header ("4 0 obj") does not.
        {"a stray string", "( 4 0 obj [1 2 3] endobj", 6},
        {"a stray hexadecimal string", "<a 4 0 obj [1 2 3] endobj", 6},
        {"a stray comment", "%x 4 0 obj [1 2 3] endobj", 5},
        {"obj inside a closed string", "(see 4 0 obj) 1", 2},
        {"a word ending in obj", "(myobj [1 2 3]", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfElementCount count(true);
        count.feed(c.file.data(), c.file.size());
        EXPECT_EQ(count.count(), c.counted);
    }
}

// An object stream's objects are counted from the offsets its header gives, whatever lies before them,
// however the decoded bytes arrive.
TEST(PdfElementCountTest, ObjectStreamObjectsAreCountedFromTheirOffsets) {
    const std::string header = "4 3 5 11 ";
    const std::string stream = header + "<a [1 2 3]( [4 5]";
    for (const std::size_t piece : {std::size_t(1), std::size_t(4), stream.size()}) {
        SCOPED_TRACE(piece);
        PdfElementCount elements(false);
        PdfObjectStreamOffsets objects(header.size());
        QpdfStreamCount count(1 << 20, &elements, 1 << 20, &objects);
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const std::string part = stream.substr(at, piece);
            count.write(reinterpret_cast<const unsigned char*>(part.data()), part.size());
        }
        // The header's four numbers, then each stray opener and each array with its numbers.
        EXPECT_EQ(elements.count(), 4u + 1u + 4u + 1u + 3u);
        ASSERT_TRUE(objects.ready());
        EXPECT_EQ(objects.starts(), (std::vector<std::size_t>{header.size() + 3, header.size() + 11}));
    }
}

}  // namespace
}  // namespace nuvra
