#include "Vault/Packaging/CarrierPicture.h"

#include <QByteArray>
#include <cerrno>

#include "Core/CancellationToken.h"
#include "Core/FailedItem.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "FileService/Files/FileHandle.h"
#include "Metadata/Isolation/IsolatedPictureCheck.h"
#include "Metadata/Pictures/PictureBytes.h"
#include "Metadata/Pictures/PictureLimits.h"
#include "Metadata/Pictures/PictureSignature.h"
#include "Metadata/Pictures/PictureSize.h"
#include "Vault/Container/HeaderLocator.h"

namespace nuvra {

namespace {

// Enough for the segments in front of a JPEG's first scan, however much metadata they carry.
constexpr qsizetype kCarrierHeadLength = 4 * 1024 * 1024;

[[noreturn]] void refuseCarrier(const QString& path, int code, const QString& text) {
    throwAboutItem(SystemError(QString::fromLatin1(CarrierPicture::errorDomain), code, text), path);
}

FileHandle openCarrier(const QString& path) {
    try {
        return FileHandle::forReading(path);
    } catch (const SystemError& error) {
        // A folder, a device or a pipe: nothing a picture could be read from.
        if (error.domain() == QLatin1String("POSIX") && (error.code() == EINVAL || error.code() == EISDIR))
            refuseCarrier(path, CarrierPicture::notAFileCode,
                          localized(NUVRA_TEXT("Taşıyıcı görsel sıradan bir dosya değil.")));
        throw;
    }
}

}  // namespace

void CarrierPicture::check(const QString& path) {
    FileHandle file = openCarrier(path);
    QByteArray head(kCarrierHeadLength, Qt::Uninitialized);
    head.truncate(file.read(head.data(), head.size()));
    const pictures::Bytes bytes = pictures::bytesOf(head);
    const std::optional<pictures::PictureFormat> format = pictures::sniffPictureFormat(bytes);
    if (format != pictures::PictureFormat::jpeg && format != pictures::PictureFormat::png)
        refuseCarrier(path, notAPictureCode, localized(NUVRA_TEXT("Taşıyıcı görsel bir JPEG veya PNG resmi değil.")));
    const bool isJpeg = format == pictures::PictureFormat::jpeg;
    if (!(isJpeg ? pictures::jpegSize(bytes) : pictures::pngSize(bytes)))
        refuseCarrier(path, unreadableHeaderCode,
                      localizedFormat("Taşıyıcı görsel bir %@ resmi gibi başlıyor ama başlığı okunamıyor; dosya "
                                      "bozuk veya eksik.",
                                      isJpeg ? QStringLiteral("JPEG") : QStringLiteral("PNG")));
    // A header alone shows no picture: the picture itself must decode, within a size bound.
    switch (checkPictureDecodingIsolated(path)) {
        case pictures::DecodeCheck::decodes:
            break;
        case pictures::DecodeCheck::tooLarge:
            refuseCarrier(path, tooLargeCode,
                          localizedFormat("Taşıyıcı görsel çok büyük; en fazla %@ milyon piksellik bir resim seçin.",
                                          QString::number(pictures::kMaxDecodedPixels / 1'000'000)));
        case pictures::DecodeCheck::broken:
            refuseCarrier(path, undecodableCode,
                          localizedFormat("Taşıyıcı görselin başlığı bir %@ resmi gösteriyor ama resmin kendisi "
                                          "çözülemiyor; dosya bozuk veya eksik.",
                                          isJpeg ? QStringLiteral("JPEG") : QStringLiteral("PNG")));
    }

    // Readers take the first header that parses: one inside the carrier would hide the new vault behind it.
    const HeaderLocator::RandomAccessSource read = [&file](quint64 offset, char* into, qint64 count) {
        throwIfCancelled();  // a large picture is read whole
        file.seek(offset);
        return file.read(into, count);
    };
    if (HeaderLocator::holdsHeader(read, quint64(file.status().st_size)))
        refuseCarrier(
            path, holdsVaultCode,
            localized(NUVRA_TEXT("Taşıyıcı görselin içinde bir kasa var; arkasına yazılan kasa açılamazdı.")));
}

}  // namespace nuvra
