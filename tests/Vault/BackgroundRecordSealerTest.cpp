// The sealing stage on its own thread: the same records as the sealer it runs, a key that may come late,
// and failures that reach the producer.
#include <gtest/gtest.h>

#include <QtEndian>
#include <chrono>
#include <future>

#include "Core/CancellationToken.h"
#include "Vault/Crypto/AesGcmCipher.h"
#include "Vault/Crypto/BackgroundRecordSealer.h"
#include "Vault/Crypto/SealedBox.h"
#include "VaultTestSupport.h"

namespace nuvra {
namespace {

using testing::fixedKeys;

QList<QByteArray> openedRecords(const ContainerKeys& keys, const QByteArray& bytes) {
    AesGcmCipher cipher(keys.encryptionKey.view());
    QList<QByteArray> plaintexts;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = qFromLittleEndian<quint32>(bytes.constData() + at);
        plaintexts.append(cipher.open(SealedBox::fromCombined(QByteArrayView(bytes).sliced(at + 4, length))));
        at += 4 + length;
    }
    return plaintexts;
}

// A sealer whose key is handed over only when the test releases it; what it writes is kept.
struct LateKeySealer {
    explicit LateKeySealer(const ContainerKeys& keys)
        : ready(keyReady.get_future().share()),
          sealer(
              [this, &keys] {
                  ready.wait();
                  return keys.encryptionKey.view();
              },
              [this](QByteArrayView records) { written.append(records); }) {}
    void releaseKey() { keyReady.set_value(); }

    std::promise<void> keyReady;
    std::shared_future<void> ready;
    QByteArray written;
    BackgroundRecordSealer sealer;
};

// Many pieces of every size, past several batches and the queue's bound, with the key handed over only
// after the producer has queued pieces: every piece comes back as one record, in order.
TEST(BackgroundRecordSealer, SealsEveryPieceInOrderWithAKeyThatComesLate) {
    const ContainerKeys keys = fixedKeys();
    QList<QByteArray> pieces;
    for (int i = 0; i < 400; ++i) pieces.append(QByteArray((i * 7919) % 200'000, char('a' + i % 26)));
    pieces.append(QByteArray());
    LateKeySealer late(keys);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == 3) late.releaseKey();  // the first pieces are queued before any key exists
        late.sealer.seal(pieces[i]);
    }
    const quint64 length = late.sealer.finish();
    EXPECT_EQ(length, quint64(late.written.size()));
    EXPECT_EQ(openedRecords(keys, late.written), pieces);
}

// While the key is still being derived the producer is not held back by the usual bound: compression
// runs on through the derivation, and what queued meanwhile is sealed in order once the key comes.
TEST(BackgroundRecordSealer, CompressionRunsOnWhileTheKeyIsDerived) {
    const ContainerKeys keys = fixedKeys();
    QList<QByteArray> pieces;
    const std::size_t queued = BackgroundRecordSealer::kQueuedBatchesBeforeKey - 1;
    ASSERT_GT(queued, BackgroundRecordSealer::kQueuedBatches);
    for (std::size_t i = 0; i < queued; ++i) pieces.append(QByteArray(1 << 20, char('a' + i % 26)));
    LateKeySealer late(keys);
    auto producing = std::async(std::launch::async, [&] {
        for (const QByteArray& piece : pieces) late.sealer.seal(piece);
    });
    const bool ranThrough = producing.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(ranThrough) << "the producer waited for the key";
    late.releaseKey();
    producing.get();
    const quint64 length = late.sealer.finish();
    EXPECT_EQ(length, quint64(late.written.size()));
    EXPECT_EQ(openedRecords(keys, late.written), pieces);
}

TEST(BackgroundRecordSealer, FailuresOfTheKeyAndTheSinkReachTheProducer) {
    struct Boom {};
    const ContainerKeys keys = fixedKeys();
    const QByteArray piece(300'000, 'x');
    const auto producerFails = [&](BackgroundRecordSealer& sealer) {
        // The producer meets the failure at a later piece or, at the latest, at finish().
        for (int i = 0; i < 200; ++i) sealer.seal(piece);
        sealer.finish();
    };
    {
        BackgroundRecordSealer sealer([]() -> QByteArrayView { throw Boom{}; }, [](QByteArrayView) {});
        EXPECT_THROW(producerFails(sealer), Boom);
    }
    {
        BackgroundRecordSealer sealer([&] { return keys.encryptionKey.view(); }, [](QByteArrayView) { throw Boom{}; });
        EXPECT_THROW(producerFails(sealer), Boom);
    }
    {
        // Cancelled: the producer stops at its next piece; the thread is stopped with the sealer.
        CancellationToken token;
        CancellationScope scope(token);
        BackgroundRecordSealer sealer([&] { return keys.encryptionKey.view(); }, [](QByteArrayView) {});
        sealer.seal(piece);
        token.cancel();
        EXPECT_THROW(sealer.seal(piece), TaskCancelled);
    }
}

}  // namespace
}  // namespace nuvra
