/*
 * Extracts a vault's main volume by first building a record index over the container, then running
 * the manifest-checked extractor on inputs that decrypt through that index. Without an index it
 * returns before the extractor is reached. The caller's timings are added to only after extraction
 * has succeeded.
 */
#include "Vault/Reading/VolumeStreamExtraction.h"

#include <atomic>

#include "FileService/Planning/VaultSidecarNames.h"
#include "Vault/Reading/DecryptedVolumeInput.h"
#include "Vault/Container/VolumeRecordIndex.h"

namespace nuvra {

std::optional<VerifiedArchiveFigures> VolumeStreamExtraction::extract(
    const QString& vaultPath, const OpenedMainKeys& mainKeys, const ArchiveManifest& manifest,
    const QString& destination, const ManifestCheckedExtractor::ProgressCallback& progress, ExtractionTimings* timings,
    VaultReadStatistics* statistics) {
    const std::shared_ptr<const VolumeRecordIndex> index =
        VolumeRecordIndex::build(vaultPath, mainKeys.located, mainKeys.keys.macKey.view(), statistics);
    if (!index) return std::nullopt;

    // Nanoseconds spent decrypting, summed over the inputs; atomic because parallel jobs add to it
    // at once.
    std::atomic<qint64> decrypting{0};
    const QByteArrayView key = mainKeys.keys.encryptionKey.view();
    ExtractionTimings spent;
    const VerifiedArchiveFigures figures = ManifestCheckedExtractor::extract(
        [&] { return std::make_unique<DecryptedVolumeInput>(vaultPath, index, key, &decrypting); }, manifest,
        destination, QString::fromLatin1(VaultSidecarNames::metadataFileName),
        QString::fromLatin1(VaultSidecarNames::manifestFileName), QString::fromLatin1(VaultSidecarNames::notesFileName),
        progress, &spent);

    // The jobs' reads are the decryption: told apart from their inflating.
    const double decryption = double(decrypting.load()) / 1e9;
    // An inflating job pulls its bytes through the decrypting input, so its time includes
    // decryption: 5.0 s measured with 2e9 ns decrypting leaves 3.0 s. The clamp stops differences
    // between the clocks from giving a negative figure.
    spent.inflateSeconds = std::max(0.0, spent.inflateSeconds - decryption);
    if (timings) {
        timings->inflateSeconds += spent.inflateSeconds;
        timings->hashingSeconds += spent.hashingSeconds;
        timings->writingSeconds += spent.writingSeconds;
        timings->syncSeconds += spent.syncSeconds;
    }
    if (statistics) {
        statistics->decryptionSeconds += decryption;
        statistics->decryptedBytes += qint64(index->plaintextSize());
    }
    return figures;
}

}  // namespace nuvra
