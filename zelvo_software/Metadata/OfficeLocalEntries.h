#pragma once

#include <cstdint>

namespace nuvra {

class FileHandle;
struct ZIPArchiveIndex;

// An office package as a reader that streams it sees it (bsdtar -xOf -, a mail or download scanner): each
// local header it meets before the central directory is a part, under the name that header gives, and an
// entry ends where that reader finds its end, whatever the directory says. The rewrite and the audit go by the
// directory, so a package that such a reader sees otherwise cannot be checked.
struct OfficeLocalEntries {
    // Fails unless every local header signature before `directoryOffset` starts a listed entry naming the part
    // the directory names, or lies in the data of an entry that such a reader reads past whole (stored with its
    // sizes in its local header, or a deflate stream ending with its last listed byte): ZIPArchiveReaderError::
    // invalidLocalHeader for a header naming another part or giving other sizes, invalidCentralDirectory for one
    // outside the listed entries or inside one that may end early; the data reader's errors for a deflate stream
    // that does not end where listed. Reads the bytes before the directory once, and inflates only an entry
    // whose deflated bytes hold a signature.
    static void requireAsListed(FileHandle& file, const ZIPArchiveIndex& index, uint64_t directoryOffset);
};

}  // namespace nuvra
