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
    // Fails unless each listed entry's local header names the part the directory names
    // (ZIPArchiveReaderError::invalidLocalHeader) and every local header signature before `directoryOffset`
    // starts a listed entry (invalidCentralDirectory) or lies in an entry's data. When one lies in an entry's
    // data, that entry and every one before it must end, for such a reader, where the directory ends them: the
    // local header's method and sizes, a signed data descriptor that fits before the next entry, no other
    // descriptor's signature in stored data followed by one, and the data read whole as listed (CRC-32 checked,
    // a deflate stream ending with its last listed byte); else invalidLocalHeader, invalidCentralDirectory or
    // the data reader's errors. Reads the bytes before the directory once; inflates entries only when a
    // signature lies in one's data.
    static void requireAsListed(FileHandle& file, const ZIPArchiveIndex& index, uint64_t directoryOffset);
};

}  // namespace nuvra
