#include "Vault/Packaging/CarrierPicture.h"

#include <QByteArray>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "Metadata/Pictures/PictureContent.h"
#include "Vault/Container/ContainerFormat.h"

namespace nuvra {

namespace {

constexpr qsizetype kCarrierReadLength = 4 * 1024 * 1024;

[[noreturn]] void refuseCarrier(const QString& path, int code, const char* text) {
    throwAboutItem(SystemError(QString::fromLatin1(CarrierPicture::errorDomain), code, localized(text)), path);
}

}  // namespace

void CarrierPicture::check(const QString& path) {
    FileHandle file = FileHandle::forReading(path);
    const QByteArrayView magic(ContainerFormat::magicHeader.data(), qsizetype(ContainerFormat::magicHeader.size()));
    // Each piece keeps the last bytes of the one before, so a magic cut by a piece's end is still found.
    const qsizetype kept = magic.size() - 1;
    QByteArray piece(kept + kCarrierReadLength, Qt::Uninitialized);
    qsizetype carried = 0;
    bool first = true;
    for (;;) {
        throwIfCancelled();
        const qsizetype n = file.read(piece.data() + carried, kCarrierReadLength);
        const QByteArrayView seen(piece.constData(), carried + n);
        if (first) {
            const std::optional<pictures::PictureFormat> format = pictures::sniffPictureFormat(pictures::bytesOf(seen));
            if (format != pictures::PictureFormat::jpeg && format != pictures::PictureFormat::png)
                refuseCarrier(path, notAPictureCode, NUVRA_TEXT("Taşıyıcı görsel bir JPEG veya PNG resmi değil."));
            first = false;
        }
        if (seen.indexOf(magic) >= 0)
            refuseCarrier(path, holdsVaultCode,
                          NUVRA_TEXT("Taşıyıcı görselin içinde bir kasa var; arkasına yazılan kasa açılamazdı."));
        if (n == 0) return;
        carried = std::min(kept, seen.size());
        std::memmove(piece.data(), seen.constData() + seen.size() - carried, size_t(carried));
    }
}

}  // namespace nuvra
