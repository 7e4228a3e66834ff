/*
 * Gathers the build's version, build number and feed address into one map, filled on the first
 * call and shared by later ones.
 */
#include "App/ApplicationInfo.h"

#include "App/AppVersion.h"

#ifndef NUVRA_SHORT_VERSION
#define NUVRA_SHORT_VERSION ""
#endif
#ifndef NUVRA_BUILD_NUMBER
#define NUVRA_BUILD_NUMBER ""
#endif
#ifndef NUVRA_FEED_URL
#define NUVRA_FEED_URL ""
#endif

namespace nuvra {

const QVariantMap& applicationInfo() {
    static const QVariantMap info = [] {
        QVariantMap map;
        const auto put = [&map](const char* key, const char* value) {
            // An empty value is skipped, so callers meet a missing key, not an empty string.
            if (*value) map.insert(QString::fromUtf8(key), QString::fromUtf8(value));
        };
        put(AppVersion::kShortVersionKey, NUVRA_SHORT_VERSION);
        put(AppVersion::kBuildNumberKey, NUVRA_BUILD_NUMBER);
        put(kFeedURLKey, NUVRA_FEED_URL);
        return map;
    }();
    return info;
}

}  // namespace nuvra
