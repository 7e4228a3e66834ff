#pragma once

#include <QString>
#include <vector>

namespace nuvra {

// One node of the folder tree of an opened vault.
struct ArchiveTreeNode {
    QString id;  // the same text as path
    QString path;
    QString name;
    bool isDirectory = false;
    std::vector<ArchiveTreeNode> children;  // empty for a file

    // Texts compare by canonical equivalence; children element by element, recursively.
    friend bool operator==(const ArchiveTreeNode& a, const ArchiveTreeNode& b);
};

size_t qHash(const ArchiveTreeNode& node, size_t seed = 0);

}  // namespace nuvra
