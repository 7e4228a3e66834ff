#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "Models/Argon2idParameters.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// The container header: parsing, building, and the measures derived from it (layout in
// ContainerFormat.h). Keys are the caller's: building a header never derives one.
class HeaderCodec {
public:
    // A container header as parsed.
    struct ParsedHeader {
        quint8 formatVersion = 0;
        bool isEncrypted = false;
        CompressionLevel compression = CompressionLevel::normal;
        std::optional<QByteArray> salt;                  // 32 bytes; absent when not encrypted
        std::optional<QByteArray> hiddenDescriptorBlob;  // 84 bytes; absent when not encrypted
        std::optional<QString> hint;                     // absent when the hint length is 0
        qsizetype headerLength = 0;                      // 149 + hint length, or 7
        Argon2idParameters argon2idParameters;
        quint32 previewCatalogLength = 0;
        quint64 mainDataLength = 0;
    };

    // Inputs of a header. Without a descriptor key, or with hiddenLength 0, the descriptor slot gets
    // random bytes; else a descriptor sealed under the key (see HiddenDescriptor).
    struct Fields {
        bool isEncrypted = true;
        CompressionLevel compression = CompressionLevel::normal;
        std::optional<QByteArray> salt;
        std::optional<QString> hint;
        QByteArrayView hiddenDescriptorKey;  // the caller keeps the bytes alive
        quint64 mainDataLength = 0;
        quint64 hiddenOffset = 0;
        quint64 hiddenLength = 0;
        std::optional<Argon2idParameters> parameters;  // absent: the default
        quint32 previewCatalogLength = 0;
    };

    // A hidden container measured against the file that holds it.
    struct HiddenLayout {
        quint64 containerLength = 0;  // min(declared length, bytes left in the file)
        quint64 payloadLength = 0;    // record region: containerLength - fixed overhead
        quint64 missingBytes = 0;     // declared bytes beyond the end of the file
        friend bool operator==(const HiddenLayout&, const HiddenLayout&) = default;
    };

    // `bytes` start at the magic and may run past the header. Throws ArchiveError invalidHeader,
    // unsupportedCompression or unsupportedArchiveFormatVersion, checked in that field order.
    static ParsedHeader parse(QByteArrayView bytes);

    // Header bytes; a sealed descriptor is sealed anew on every call. Throws invalidHeader (salt not
    // 32 bytes, parameters out of range, hint over 2,048 UTF-8 bytes) and the descriptor's failures.
    static QByteArray make(const Fields& fields);

    // The hint as the header stores it; invalidHeader when it is over 2,048 UTF-8 bytes.
    static QByteArray encodedHint(const std::optional<QString>& hint);

    // headerLength + previewCatalogLength + 64.
    static quint64 fixedOverhead(const ParsedHeader& header);

    // Checks a hidden container at `start` against the file; throws invalidArchiveState.
    static HiddenLayout validateHiddenLayout(quint64 start, quint64 declaredLength, const ParsedHeader& header,
                                             quint64 fileSize);
};

}  // namespace nuvra
