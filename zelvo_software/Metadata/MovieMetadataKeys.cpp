/*
 * Classifies movie metadata identifiers by exact match against fixed tables. The scanner first
 * drops structural types, then uses the text test to choose how a value is judged, and asks for
 * commonness only once a value is found. Nothing here reads the file or keeps state.
 */
#include "Metadata/MovieMetadataKeys.h"

#include <algorithm>
#include <array>

#include "Metadata/IsoBoxReader.h"

namespace nuvra {

namespace {

template <std::size_t N>
bool contains(const std::array<quint32, N>& types, quint32 type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

bool isCommonItemType(quint32 type) {
    // The octal escape \251 is byte 0xA9 and ends after three digits; a hex escape would swallow
    // the d and a of "day".
    static constexpr std::array kCommon{
        // QuickTime user data and iTunes items
        fourCC("\251nam"), fourCC("\251aut"), fourCC("\251ART"), fourCC("\251alb"), fourCC("\251cpy"),
        fourCC("\251day"), fourCC("\251des"), fourCC("\251xyz"), fourCC("\251mak"), fourCC("\251mod"),
        fourCC("\251swr"), fourCC("\251too"), fourCC("\251pub"), fourCC("\251wrt"), fourCC("\251gen"),
        fourCC("\251fmt"), fourCC("\251src"), fourCC("cprt"), fourCC("covr"), fourCC("desc"),
        // 3GPP user data
        fourCC("titl"), fourCC("auth"), fourCC("perf"), fourCC("dscp"), fourCC("albm"), fourCC("gnre"), fourCC("loci"),
        fourCC("yrrc")};
    return contains(kCommon, type);
}

bool isCommonMetadataKey(QByteArrayView key) {
    static constexpr QByteArrayView kPrefix = "com.apple.quicktime.";
    // The size must match the list: a spare slot would be an empty view, equal to the empty name
    // left by a bare prefix.
    static constexpr std::array<QByteArrayView, 15> kCommon{
        "title",       "displayname",      "author", "artist", "album",    "artwork",   "copyright", "creationdate",
        "description", "location.ISO6709", "make",   "model",  "software", "publisher", "genre"};
    if (!key.startsWith(kPrefix)) return false;
    // "com.apple.quicktime.title" loses its 20-byte prefix and leaves "title"; case counts.
    const QByteArrayView name = key.sliced(kPrefix.size());
    return std::find(kCommon.begin(), kCommon.end(), name) != kCommon.end();
}

bool isStructuralUserDataType(quint32 type) {
    // A track's kind names its role (forced subtitles, commentary), as a scheme and a value.
    static constexpr std::array kStructural{fourCC("free"), fourCC("skip"), fourCC("wide"),
                                            fourCC("hnti"), fourCC("hinf"), fourCC("kind")};
    return contains(kStructural, type);
}

bool isThreeGppTextType(quint32 type) {
    // loci and yrrc stay out, so the scanner counts them as binary values, even when empty.
    static constexpr std::array kText{fourCC("titl"), fourCC("auth"), fourCC("perf"), fourCC("dscp"),
                                      fourCC("cprt"), fourCC("gnre"), fourCC("albm")};
    return contains(kText, type);
}

}  // namespace nuvra
