// The metadata tests read movies in process as nuvra-movie-worker does: this program links the movie code,
// and installs its reading before the first test as that program's main does.

#include <gtest/gtest.h>

#include "Metadata/VideoMetadata.h"

namespace nuvra {
namespace {

class InProcessMovieReading final : public ::testing::Environment {
public:
    void SetUp() override { VideoReading::install(ffmpegVideoReading()); }
};

[[maybe_unused]] ::testing::Environment* const kInProcessMovieReading =
    ::testing::AddGlobalTestEnvironment(new InProcessMovieReading);

}  // namespace
}  // namespace nuvra
