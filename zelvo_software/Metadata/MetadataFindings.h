#pragma once

#include <QStringList>
#include <stdexcept>

namespace nuvra {

// Thrown by the reading of a file that opens, whose metadata still cannot be checked whole: a part that
// another reader sees and ours does not, an object the rewrite would drop unread.
struct MetadataCheckedInPart : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the detection of a handled type found in one file: its finding labels, or that the file could not
// be read as its type. An unreadable file is never taken for a clean one: its metadata cannot be checked.
struct MetadataFindings {
    QStringList labels;  // in the current language
    bool unreadable = false;
    // Read, but no clean copy of it can be made (a movie track the copy cannot carry): it goes in as it is.
    bool uncopyable = false;
    // Read, yet its metadata could not be checked whole (MetadataCheckedInPart); `unreadable` is set with it, so
    // it is never taken for clean, and only its words differ.
    bool checkedInPart = false;

    static MetadataFindings unreadableFile() { return {{}, true}; }
    static MetadataFindings partlyChecked() { return {{}, true, false, true}; }
};

}  // namespace nuvra
