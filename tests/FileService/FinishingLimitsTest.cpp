#include <gtest/gtest.h>

#include "FileService/Temporary/HandedOverwrite.h"

namespace nuvra {
namespace {

// The finishing program puts itself under these before it writes: it may write no file past the largest it
// holds, and its processor time grows with what is left to overwrite, a started gibibyte counting whole.
TEST(FinishingLimitsTest, FollowWhatIsLeftToOverwrite) {
    using handed_overwrite::limitsFor;
    constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
    const struct {
        std::uint64_t largest, left, fileBytes, seconds;
    } cases[] = {
        {0, 0, 0, 60},
        {4096, 1, 4096, 70},
        {kGiB, kGiB, kGiB, 70},
        {kGiB + 1, kGiB + 1, kGiB + 1, 80},
        {3 * kGiB, 5 * kGiB - 7, 3 * kGiB, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.largest << " " << c.left);
        const handed_overwrite::Limits limits = limitsFor(c.largest, c.left);
        EXPECT_EQ(limits.fileBytes, c.fileBytes);
        EXPECT_EQ(limits.processorSeconds, c.seconds);
    }
}

}  // namespace
}  // namespace nuvra
