#include "Views/Gallery/GalleryDecoding.h"

#include <QStringDecoder>

#include "Core/Localization.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/FailureMessages.h"

namespace nuvra::GalleryDecoding {

QString textPreview(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    // Every byte is a Latin-1 character, so this always succeeds; the placeholder stays for the record.
    text = QString::fromLatin1(bytes);
    if (text.size() == bytes.size()) return text;
    return localized("<İkili içerik — metin olarak gösterilemiyor>");
}

QString failureDescription(const std::exception_ptr& error) {
    // Worded as every other flow words its failures: a damaged item named, never a reader's own error name.
    return FailureMessages::userMessage(error, QString::fromUtf8(OpenVaultController::previewFailureContext));
}

}  // namespace nuvra::GalleryDecoding
