/*
 * Compares and hashes whole folder trees. Both walk the children in order and recurse once per
 * level, so the same children in another order make a different tree.
 */
#include "Models/ArchiveTreeNode.h"

#include "Core/TextUtilities.h"
#include "Models/ModelHasher.h"

namespace nuvra {

bool operator==(const ArchiveTreeNode& a, const ArchiveTreeNode& b) {
    return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.path, b.path) && canonicallyEqual(a.name, b.name) &&
           a.isDirectory == b.isDirectory && a.children == b.children;
}

namespace {
void feed(ModelHasher& hasher, const ArchiveTreeNode& node) {
    // The child count goes in before the children so that the shape matters: A holding B and C
    // does not feed the same sequence as A holding B which holds C.
    hasher.text(node.id)
        .text(node.path)
        .text(node.name)
        .boolean(node.isDirectory)
        .integer(qint64(node.children.size()));
    for (const ArchiveTreeNode& child : node.children) feed(hasher, child);
}
}  // namespace

size_t qHash(const ArchiveTreeNode& node, size_t seed) {
    ModelHasher hasher(seed);
    feed(hasher, node);
    return hasher.result();
}

}  // namespace nuvra
