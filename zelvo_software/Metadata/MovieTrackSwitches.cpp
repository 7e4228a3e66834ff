/*
 * Brings the enabled bit of each track header in a written movie into line with the default
 * disposition of the matching list entry. Nested walks go from the movie box through its tracks to
 * their headers; a callback returns true to pass on to the next sibling and false to end its
 * level. The change is made in place, so no box moves or changes size.
 */
#include "Metadata/MovieTrackSwitches.h"

#include <unistd.h>

#include <QtEndian>
#include <cerrno>

#include "Metadata/IsoBoxReader.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

constexpr quint8 kTrackEnabled = 0x01;  // the lowest bit of a track header's flags

[[noreturn]] void unwritable() { throw ArchiveError(ArchiveError::metadataSanitizationFailed); }

// The track ID of a track header: after version and flags, and two times of 4 or 8 bytes.
quint32 trackIdOf(const IsoBoxReader& reader, const IsoBox& header) {
    // 24 bytes cover both layouts: the ID lies at 4 + 8 + 8 = 20 in version 1 and at 4 + 4 + 4 =
    // 12 otherwise.
    const QByteArray head = reader.payload(header, 24);
    if (head.size() < 24) unwritable();
    return qFromBigEndian<quint32>(head.constData() + (head[0] == 1 ? 20 : 12));
}

}  // namespace

void keepTrackSwitches(int descriptor, const std::vector<MovieTrack>& tracks) {
    try {
        const DescriptorByteSource source(descriptor);
        IsoBoxReader reader(source);
        reader.forEachChild(0, reader.fileSize(), -1, [&](const IsoBox& movie) {
            if (movie.type != fourCC("moov")) return true;
            reader.forEachChild(movie, [&](const IsoBox& track) {
                if (track.type != fourCC("trak")) return true;
                reader.forEachChild(track, [&](const IsoBox& header) {
                    if (header.type != fourCC("tkhd")) return true;
                    // The writer numbers the tracks from 1 in the order of its streams.
                    const quint32 id = trackIdOf(reader, header);
                    // Testing for 0 first keeps id - 1 from wrapping; ID 1 reads tracks[0].
                    if (id == 0 || id > tracks.size()) return false;
                    // One version byte and three big-endian flag bytes open the payload, so the
                    // lowest flags are in byte 3.
                    const quint64 flagsAt = header.payloadOffset + 3;
                    const quint8 flags = quint8(reader.read(flagsAt, 1).at(0));
                    const bool enabled = (tracks[id - 1].disposition & AV_DISPOSITION_DEFAULT) != 0;
                    // The other flags stay: 0x03 becomes 0x02 when switched off.
                    const quint8 wanted = enabled ? flags | kTrackEnabled : flags & ~kTrackEnabled;
                    if (wanted != flags) {
                        ssize_t written;
                        do {
                            written = ::pwrite(descriptor, &wanted, 1, off_t(flagsAt));
                        } while (written < 0 && errno == EINTR);
                        if (written != 1) unwritable();
                    }
                    return false;
                });
                return true;
            });
            return false;
        });
    } catch (const MovieStructureError&) {
        unwritable();
    }
}

}  // namespace nuvra
