// Fuzzes the update feed's reader with arbitrary documents: every input ends in a list of entries, or
// none for malformed XML, never in a crash or a hang; the supported entries are items of the feed.

#include <cstdlib>

#include "App/AppcastMetadataParser.h"

using namespace nuvra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray feed = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QList<AppcastUpdateMetadata>> items = AppcastMetadataParser::parseItems(feed);
    const QList<AppcastUpdateMetadata> supported =
        AppcastMetadataParser::parseSupportedUpdates(feed, QStringLiteral("1.2.0"), QStringLiteral("120"));
    if (!items && !supported.isEmpty()) std::abort();
    if (items && supported.size() > items->size()) std::abort();
    const auto newest = AppcastMetadataParser::newestUpdate(supported);
    if (newest) (void)AppcastMetadataParser::matchingUpdate(newest->shortVersion, newest->buildNumber, supported);
    return 0;
}
