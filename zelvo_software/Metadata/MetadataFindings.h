#pragma once

#include <QStringList>

namespace nuvra {

// What the detection of a handled type found in one file: its finding labels, or that the file could not
// be read as its type. An unreadable file is never taken for a clean one: its metadata cannot be checked.
struct MetadataFindings {
    QStringList labels;  // in the current language
    bool unreadable = false;

    static MetadataFindings unreadableFile() { return {{}, true}; }
};

}  // namespace nuvra
