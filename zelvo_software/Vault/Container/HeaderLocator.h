#pragma once

#include <QString>
#include <algorithm>
#include <functional>
#include <optional>

#include "Vault/Container/LocatedHeader.h"

namespace nuvra {

// Finds a vault's container in a file that may begin with a carrier picture of unknown length: the
// first "NVAR" at which a header parses and whose container (header, records, catalog box, trailer)
// ends within the file. The file is searched in windows of 4 MiB that overlap by 73,728 bytes, so a
// header cut by one window's end lies whole in the next.
class HeaderLocator {
public:
    static constexpr qint64 windowLength = 4'194'304;
    // The most bytes from the magic that the parser is given; more than the longest header (149 + 65,535).
    static constexpr qint64 candidateLength = 73'728;
    static constexpr qint64 windowOverlap = std::max<qint64>(CryptoService::magicHeader.size() + 512, candidateLength);

    // Reads up to `count` bytes at `offset` into `into`; returns how many were read.
    using RandomAccessSource = std::function<qint64(quint64 offset, char* into, qint64 count)>;

    // Throws ArchiveError::invalidFormat (empty file, a short read, no qualifying header) and the file
    // system's errors of looking at (naming `path`: a vault that is gone is named as gone), opening and seeking.
    static LocatedHeader locate(const QString& path);
    // The same search over any source of `fileSize` bytes.
    static LocatedHeader locate(const RandomAccessSource& read, quint64 fileSize);

    // Whether a header parses at any "NVAR" in the source, wherever its container would end: the rule for what
    // goes in front of a new vault, whose end is not known yet. Throws what `read` throws.
    static bool holdsHeader(const RandomAccessSource& read, quint64 fileSize);

    // The encrypted flag and hint of the located header; (false, none) for any failure.
    static HeaderSummary readHeaderInfo(const QString& path) noexcept;

private:
    // The first header that parses, and whose container ends within the file when `wholeContainer` is set;
    // nothing when there is none. Throws ArchiveError::invalidFormat for a short read.
    static std::optional<LocatedHeader> search(const RandomAccessSource& read, quint64 fileSize, bool wholeContainer);
};

}  // namespace nuvra
