#pragma once

#include <QByteArray>

namespace nuvra::deflatecodec {

// Turns one complete raw deflate stream into the opening part of a longer one, as a sync flush would have
// ended it: the final flag of its last block is cleared and an empty stored block brings it to a whole byte,
// so the next part may follow as a stream of its own. Throws ArchiveError(failedSerialization) when `stream`
// is not exactly one complete raw deflate stream.
void leaveStreamOpen(QByteArray& stream);

}  // namespace nuvra::deflatecodec
