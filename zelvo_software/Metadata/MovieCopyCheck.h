#pragma once

#include <QString>

#include "Core/CancellationToken.h"

namespace nuvra {

// Whether a scrubbed copy of the movie can be made: the remuxer itself runs on it, into memory, and is
// stopped at the first packet it writes, so the answer is the remuxer's own (a track the copy's type
// cannot hold, a codec the muxer refuses to write). False for a movie the remuxer cannot read. Throws
// TaskCancelled once the token is cancelled.
bool movieCanBeCopied(const QString& path, const CancellationToken& token);

}  // namespace nuvra
