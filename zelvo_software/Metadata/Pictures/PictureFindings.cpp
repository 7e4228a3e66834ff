/*
 * Gathers the metadata flags of a picture and turns them into the labels shown to the user. merge
 * combines the flags of several parts, and any is answered through labels, so the two cannot
 * disagree.
 */
#include "Metadata/Pictures/PictureFindings.h"

#include <algorithm>

#include "Core/Localization.h"

namespace nuvra::pictures {

// Flags are only ever switched on, so the order of merging does not matter. A new flag has to be
// added here too, or merging loses it.
void PictureFindings::merge(const PictureFindings& other) {
    exif |= other.exif;
    gps |= other.gps;
    iptc |= other.iptc;
    vendor |= other.vendor;
    comment |= other.comment;
    iccProfile |= other.iccProfile;
    pngText |= other.pngText;
    tiffText |= other.tiffText;
    xmp |= other.xmp;
    trailingData |= other.trailingData;
    unreadable |= other.unreadable;
}

bool PictureFindings::any(bool includeIccProfile) const { return !labels(includeIccProfile).isEmpty(); }

// `unreadable` yields no label, so callers have to test that flag themselves.
QStringList PictureFindings::labels(bool includeIccProfile) const {
    QStringList result;
    if (exif) result << QStringLiteral("EXIF");
    if (gps) result << QStringLiteral("GPS");
    if (iptc) result << QStringLiteral("IPTC");
    if (vendor) result << localized(NUVRA_TEXT("Üretici Notları"));
    if (comment) result << localized(NUVRA_TEXT("Yorumlar"));
    if (includeIccProfile && iccProfile) result << localized(NUVRA_TEXT("ICC Profili"));
    if (pngText) result << localized(NUVRA_TEXT("PNG Metin Alanları"));
    if (tiffText) result << localized(NUVRA_TEXT("TIFF Alanları"));
    if (xmp) result << QStringLiteral("XMP");
    if (trailingData) result << localized(NUVRA_TEXT("Görüntü Sonrasındaki Veri"));
    return result;
}

// Empty text gives false, as does a blank followed by NULs; one other byte is enough for true.
bool hasMeaningfulText(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0');
    });
}

}  // namespace nuvra::pictures
