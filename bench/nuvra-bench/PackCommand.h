#pragma once

#include <QStringList>

namespace nuvra::bench {

// `nuvra-bench pack <item>... --out <file.nv> [options]`: writes one vault through the packaging worker
// and prints one line of JSON with the phase timings and the bytes in and out. Returns the exit status.
int runPackCommand(const QStringList& arguments);

}  // namespace nuvra::bench
