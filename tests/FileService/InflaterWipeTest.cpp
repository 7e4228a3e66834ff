// What an inflater kept of a stream's output (its window and its own output buffer) is wiped when it
// goes, whatever room each call was given: the stream is a vault item's plaintext.

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <QByteArray>
#include <memory>

#include "FileService/Deflate/DeflateCodec.h"
#include "support/ProcessMemoryScan.h"

namespace nuvra {
namespace {

TEST(InflaterWipe, NothingOfTheOutputIsLeftOnceTheInflaterGoes) {
    const testsupport::ProcessMemoryScan scan("NuvraAcilanSatir");
    // Lines that each carry the string and a number: compressible, so the string never stands whole in the
    // compressed bytes, and long enough to pass through the inflater's window many times.
    QByteArray plain;
    for (int i = 0; plain.size() < 512 * 1024; ++i)
        plain.append(scan.needle()).append(' ').append(QByteArray::number(i * 7919)).append('\n');
    QByteArray compressed;
    {
        RawDeflater deflater(CompressionLevel::normal);
        deflater.deflate(plain, RawDeflater::Flush::finish, [&](QByteArrayView piece) { compressed.append(piece); });
    }
    OPENSSL_cleanse(plain.data(), size_t(plain.size()));
    scan.erase();
    ASSERT_TRUE(scan.copies().isEmpty());

    // From a byte at a time to more than the window at once; read to its end, or left after the first
    // call (a reader that stops early), with what was decoded ahead still waiting in the inflater.
    for (const bool toTheEnd : {true, false})
        for (const qsizetype room : {qsizetype(1), qsizetype(100), qsizetype(4096), qsizetype(300 * 1024)}) {
            SCOPED_TRACE(::testing::Message() << room << (toTheEnd ? " to the end" : " left early"));
            QByteArray out(room, Qt::Uninitialized);
            qsizetype total = 0;
            {
                auto inflater = std::make_unique<RawInflater>();
                inflater->setInput(compressed);
                RawInflater::Status status = RawInflater::Status::progress;
                while (status == RawInflater::Status::progress) {
                    qsizetype produced = 0;
                    status = inflater->inflate(out.data(), room, produced);
                    total += produced;
                    // What the caller was given is the caller's to wipe.
                    OPENSSL_cleanse(out.data(), size_t(out.size()));
                    if (!toTheEnd) break;
                }
                ASSERT_NE(status, RawInflater::Status::failed);
            }
            if (toTheEnd) EXPECT_EQ(total, plain.size());
            EXPECT_EQ(scan.copies().size(), 0);
            scan.erase();
        }
}

}  // namespace
}  // namespace nuvra
