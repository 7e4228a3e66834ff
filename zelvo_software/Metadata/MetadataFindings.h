#pragma once

#include <QStringList>

namespace nuvra {

// What the detection of a handled type found in one file: its finding labels, or that the file could not
// be read as its type. An unreadable file is never taken for a clean one: its metadata cannot be checked.
struct MetadataFindings {
    QStringList labels;  // in the current language
    bool unreadable = false;
    // Read, but no clean copy of it can be made (a movie track the copy cannot carry): it goes in as it is.
    bool uncopyable = false;

    static MetadataFindings unreadableFile() { return {{}, true}; }
};

}  // namespace nuvra
