#pragma once

#include <QStringList>
#include <string_view>

namespace nuvra::pictures {

// Which kinds of metadata a picture carries; each kind becomes one finding label.
struct PictureFindings {
    bool exif = false;
    bool gps = false;
    bool iptc = false;
    bool vendor = false;   // maker notes, Photoshop resources and other records of no kind below
    bool comment = false;  // a JPEG comment segment
    bool iccProfile = false;
    bool pngText = false;
    bool tiffText = false;
    bool xmp = false;
    // Bytes after the end of the image (a cropped screenshot that still holds the whole picture, another file
    // appended): no reader shows them, so nothing tells what they hold.
    bool trailingData = false;
    bool unreadable = false;  // the file's structure could not be read: its metadata cannot be checked

    void merge(const PictureFindings& other);
    // True when any label would be reported (the ICC profile only when it counts).
    bool any(bool includeIccProfile) const;
    // The labels in the current language, each once.
    QStringList labels(bool includeIccProfile) const;
};

// A text value counts when something other than white space and NUL padding remains.
bool hasMeaningfulText(std::string_view text);

}  // namespace nuvra::pictures
