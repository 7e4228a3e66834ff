#pragma once

#include <QStringList>

namespace nuvra::bench {

// `nuvra-bench audit <item>... [--metadata-protection mode]`: runs the metadata audit of the items on a
// worker, as the creation flow does before packing, and prints one line of JSON: the time it took and the
// audit report. Returns the exit status: 0, 1 failure, 2 usage, 130 cancelled.
int runAuditCommand(const QStringList& arguments);

}  // namespace nuvra::bench
