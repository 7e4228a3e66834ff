// Decoders of the vault's JSON documents (metadata, manifest, preview catalog) against arbitrary bytes.
// A document that decodes must encode again to a form that decodes to the same bytes.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Core/JsonCodec.h"
#include "Models/ArchiveManifest.h"
#include "Models/ArchiveMetadata.h"
#include "Models/ArchivePreviewCatalog.h"

namespace {

template <typename T>
void check(const QByteArray& input) {
    T value;
    try {
        value = nuvra::json::decodeDocument<T>(input);
    } catch (const nuvra::json::DecodeError&) {
        return;
    }
    const QByteArray encoded = nuvra::json::encodeDocument(value);
    const QByteArray again = nuvra::json::encodeDocument(nuvra::json::decodeDocument<T>(encoded));
    if (again != encoded) std::abort();
}

void checkManifestEquality(const QByteArray& input) {
    try {
        const auto manifest = nuvra::json::decodeDocument<nuvra::ArchiveManifest>(input);
        for (const auto& entry : manifest.entries) {
            nuvra::ArchiveEntryManifest copy = entry;
            if (!(copy == entry) || qHash(copy) != qHash(entry)) std::abort();
        }
    } catch (const nuvra::json::DecodeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    check<nuvra::ArchiveMetadata>(input);
    check<nuvra::ArchiveManifest>(input);
    check<nuvra::ArchivePreviewCatalog>(input);
    checkManifestEquality(input);
    return 0;
}
