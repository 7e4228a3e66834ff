/*
 * Parses a whole vault file held in memory and returns its parts for the tests to compare. The
 * outer container is found by its magic bytes; a hidden one is found through the descriptor in the
 * outer header, then read by the same function. Each container is walked once from header to
 * trailer, with one cursor and one running MAC, so the steps must keep the file's order. A
 * separate helper lets Python unpack the resulting ZIP stream, as a second opinion on its format.
 */
#include "Vault/VaultInspector.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>

#include "Core/JsonCodec.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Crypto/ArchiveMessageAuthenticator.h"
#include "Vault/Container/ContainerKeys.h"
#include "Vault/Crypto/RecordOpener.h"

namespace nuvra::test {

namespace {

InspectedContainer readContainer(const QByteArray& file, quint64 offset, const QString& password,
                                 const std::optional<QString>& keyfile) {
    InspectedContainer container;
    container.offset = offset;
    // From here on positions count from the container's start, not the file's.
    const QByteArrayView rest = QByteArrayView(file).sliced(qsizetype(offset));
    container.header = CryptoService::parseHeader(rest);
    container.headerBytes = rest.first(container.header.headerLength).toByteArray();
    const ContainerKeys keys = CryptoService::deriveContainerKeys(
        password, keyfile, container.header.formatVersion, *container.header.salt, container.header.argon2idParameters);

    // The MAC takes the header first, then the records through the opener that shares it, then the
    // catalog box; another order would give another trailer.
    ArchiveMessageAuthenticator mac(keys.macKey.view());
    mac.update(container.headerBytes);
    qsizetype cursor = container.header.headerLength;
    RecordOpener opener(keys.encryptionKey.view(), mac);
    opener.openRegion(
        [&](char* into, qint64 count) {
            // Limited to what is left, so a truncated file gives a short read, and 0 at the end,
            // instead of a copy past the buffer.
            const qint64 n = std::min<qint64>(count, rest.size() - cursor);
            std::memcpy(into, rest.data() + cursor, size_t(n));
            cursor += n;
            return n;
        },
        container.header.mainDataLength, [&](QByteArrayView plaintext) { container.zip.append(plaintext); });
    container.recordCount = opener.recordCount();

    const QByteArrayView box = rest.sliced(cursor, container.header.previewCatalogLength);
    mac.update(box);
    cursor += box.size();
    // A mismatch is only recorded, not thrown, so the caller has to check trailerMatches.
    container.trailerMatches = CryptoService::constantTimeEquals(mac.finalizedCopy(), rest.sliced(cursor, 64));
    container.length = quint64(cursor + 64);

    AesGcmCipher cipher(keys.encryptionKey.view());
    container.catalog = json::decodeDocument<ArchivePreviewCatalog>(cipher.open(SealedBox::fromCombined(box)));
    return container;
}

}  // namespace

InspectedVault inspectVault(const QString& path, const QString& password, const std::optional<QString>& keyfile,
                            const std::optional<QString>& hiddenPassword) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("vault cannot be opened");
    InspectedVault vault;
    vault.file = file.readAll();
    // Takes the first occurrence of the four bytes, so a container may start after other data.
    const qsizetype magic = vault.file.indexOf(QByteArrayView(CryptoService::magicHeader.data(), 4));
    if (magic < 0) throw std::runtime_error("no container magic");
    vault.outer = readContainer(vault.file, quint64(magic), password, keyfile);
    if (hiddenPassword) {
        // The descriptor is opened with the outer header's salt and parameters; the hidden
        // container then derives its keys from its own header, without a key file.
        vault.hiddenLocation = CryptoService::openHiddenDescriptor(
            QByteArrayView(*vault.outer.header.hiddenDescriptorBlob), *hiddenPassword, *vault.outer.header.salt,
            vault.outer.header.argon2idParameters, vault.outer.header.formatVersion);
        // A descriptor that does not open is no error: both hidden fields stay empty.
        if (vault.hiddenLocation)
            vault.hidden = readContainer(vault.file, vault.hiddenLocation->offset, *hiddenPassword, std::nullopt);
    }
    return vault;
}

QString extractZip(const QByteArray& zip, const QString& folder) {
    QTemporaryDir scratch;
    const QString zipPath = scratch.filePath("stream.zip");
    QFile file(zipPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size()) return "cannot write the ZIP";
    // Python opens the file by name, so the buffered bytes must be on disk first.
    file.close();
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "bad = z.testzip()\n"
                             "if bad: sys.exit('bad CRC: ' + bad)\n"
                             "z.extractall(sys.argv[2])\n",
                             zipPath, folder});
    // Also false when python3 could not be started, not only after the two minutes.
    if (!python.waitForFinished(120'000)) return "python3 did not finish";
    // sys.exit with a text prints it to standard error and ends with code 1, so a bad CRC arrives
    // here as well.
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(python.exitCode());
    return {};
}

}  // namespace nuvra::test
