#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// Where the time of one vault write went, and how much went in and came out. Filled by the vault
// writer when asked for; the engine's performance figures and the benchmark tool read it.
struct VaultWriteStatistics {
    double planningSeconds = 0;
    double keyDerivationSeconds = 0;    // every Argon2id derivation, the descriptors' included
    double hiddenContainerSeconds = 0;  // the whole hidden container: stream, catalog and its MAC
    double packingSeconds = 0;          // the outer stream: read, compress, hash, seal, write
    double macSeconds = 0;              // the outer MAC read-back
    double finishingSeconds = 0;        // hidden append, sync and move
    double syncSeconds = 0;             // of finishing: making the vault file durable
    double totalSeconds = 0;
    qint64 inputBytes = 0;  // planned bytes of both volumes, the notes included (as the metadata counts them)
    // A vault's input, the one figure every record of it counts (its creation, its checks, its gain): the
    // bytes of the files it holds, both volumes, as they went in (a scrubbed file by its clean copy), the
    // notes and the sidecars not counted. Its manifest lists the same sizes, so a verification or a later
    // health check counts what this counted.
    qint64 fileBytes = 0;
    qint64 fileCount = 0;    // planned files of both volumes
    // The files the vault holds, both volumes written, the notes not counted: what its verification counts.
    qint64 heldFileCount = 0;
    qint64 outputBytes = 0;  // the vault file
    // Handled files with metadata that went in as they are, no clean copy of them being possible (the
    // balanced mode), by their paths in the vault: the main volume's, then the hidden volume's.
    QStringList keptWithMetadata;
    // Where the program that reads pictures, documents and movies was looked for, when it could not be
    // started during the write (MetadataSanitizing::takeUnstartedReader).
    std::optional<QString> unstartedReader;
    // Whether a file was read during the write by a program the system could not fence
    // (MetadataSanitizing::takeUnfencedReading).
    bool readUnfenced = false;
};

}  // namespace nuvra
