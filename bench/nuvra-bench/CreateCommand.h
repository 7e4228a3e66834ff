#pragma once

#include <QStringList>

namespace nuvra::bench {

// `nuvra-bench create <item>... (--out <file.nv> | --batch <folder>) [--verify inline|background|none]`:
// makes the vault (or one vault per item) through the engine's creation flow, its verification included,
// and prints one line of JSON with the times of the operation and of a background check. Returns the
// exit status.
int runCreateCommand(const QStringList& arguments);

}  // namespace nuvra::bench
