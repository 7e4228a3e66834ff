/*
 * Builds the closing message of a packaging run from its figures. A head sentence is chosen by the
 * kind of vault and whether it was verified, the details are collected in a list and joined behind
 * it, and the optional lines about kept metadata and file readers are added last. An optional part
 * with nothing to say leaves the text before it unchanged.
 */
#include "Engine/Creation/PackagingCompletionMessage.h"

#include <QStringList>
#include <algorithm>

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Core/QuantityPhrases.h"
#include "Models/MetadataAuditReport.h"

namespace nuvra {

namespace {

// Named in the message, which the history keeps in the settings document: a run of thousands of such
// files must not swell it past what the document may hold.
constexpr qsizetype kNamedKeptFiles = 20;

// "" when every file was cleaned or needed no cleaning.
QString keptWithMetadataLine(const QStringList& files) {
    if (files.isEmpty()) return {};
    // With 23 files, the first 20 are named and one last entry stands for the other 3, while the
    // count in the sentence below is still 23.
    QStringList names = files.first(std::min(files.size(), kNamedKeptFiles));
    const qsizetype unnamed = files.size() - names.size();
    if (unnamed > 0) names << localizedCount("%d dosya daha", unnamed, unnamed);
    return localizedCount("Üst verisi temizlenemeyen %d dosya olduğu gibi eklendi: %@", files.size(), files.size(),
                          names.join(QStringLiteral(", ")));
}

QString withKeptFiles(const QString& message, const QStringList& files) {
    const QString line = keptWithMetadataLine(files);
    return line.isEmpty() ? message : message + u'\n' + line;
}

// The message alone when every reading program started fenced.
QString withReaderNotices(const QString& message, const PackagingCompletion& c) {
    const QString notices = readerNotices(c.unstartedReader, c.readUnfenced);
    return notices.isEmpty() ? message : message + u'\n' + notices;
}

}  // namespace

QString packagingCompletionMessage(const PackagingCompletion& c) {
    QString head;
    QStringList details;
    // Only a batch puts its file count among the details. A plain single vault has it in the head,
    // and one with a hidden volume does not state it at all.
    if (!c.isSingleVault) {
        head = c.isVerified ? localizedCount("%d kasa doğrulandı.", c.vaultCount, c.vaultCount)
                            : localizedCount("%d kasa hazırlandı.", c.vaultCount, c.vaultCount);
        details << localizedCount("%d dosya", c.fileCount, c.fileCount);
    } else if (c.hasHiddenVolume) {
        head = c.isVerified ? localized("Ana kasa ve gizli bölüm doğrulandı.")
                            : localized("Ana kasa ve gizli bölüm hazırlandı.");
    } else {
        head = c.isVerified ? localizedCount("%d dosya doğrulandı.", c.fileCount, c.fileCount)
                            : localizedCount("%d öğe ile kasa hazırlandı.", c.fileCount, c.fileCount);
    }

    const ByteCountFormatter& bytes = sharedByteCountFormatter();
    if (c.inputBytes) details << localizedFormat("%@ giriş", bytes.string(*c.inputBytes));
    if (c.outputBytes) {
        details << localizedFormat("%@ kasa", bytes.string(*c.outputBytes));
        // An input of 0 bytes is still listed as a size, but there is nothing to compare the
        // output with, so no gain is given.
        if (c.inputBytes && *c.inputBytes > 0) {
            if (std::optional<QString> gain = compressionGainText(*c.inputBytes, *c.outputBytes)) details << *gain;
        }
    }

    // The order matters: a pending or failed check also has isVerified false by default, and would
    // be reported as switched off if that case were tested first. A verified vault adds nothing
    // here, since its head already says so.
    if (c.isVerificationPending)
        details << localized("doğrulama arka planda sürüyor");
    else if (c.didVerificationFail)
        details << localized("doğrulama başarısız");
    else if (!c.isVerified)
        details << localized("otomatik doğrulama kapalı");

    // The head stands alone for a verified single vault without sizes; the format would otherwise
    // leave a stray space and full stop after it. An unverified run has at least its state as a
    // detail.
    const QString sentence =
        c.isVerified && details.isEmpty() ? head : localizedFormat("%@ %@.", head, details.join(QStringLiteral(", ")));
    return withReaderNotices(withKeptFiles(sentence, c.keptWithMetadata), c);
}

}  // namespace nuvra
