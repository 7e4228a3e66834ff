// The count of what a PDF parser would build, in the pieces the cost bound feeds it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Metadata/PdfElementCount.h"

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

}  // namespace
}  // namespace nuvra
