#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "Engine/OpeningFixture.h"
#include "support/TestFiles.h"

namespace nuvra::testing {

// A suite's one large vault (an incompressible file and a small one), packed once for all its tests, so
// that work on it (a decryption, a removal) is still under way when a test stops it.
class LargeVaultFixture : public OpeningFixture {
protected:
    static void SetUpTestSuite() { s_scratch = std::make_unique<QTemporaryDir>(); }
    static void TearDownTestSuite() { s_scratch.reset(); }

    QString largeVault(qint64 bytes) {
        const QString vault = s_scratch->filePath(QStringLiteral("Büyük.nv"));
        if (QFileInfo::exists(vault)) return vault;
        const QString root = s_scratch->filePath(QStringLiteral("Kaynak"));
        EXPECT_TRUE(QDir().mkpath(root));
        QFile large(root + QStringLiteral("/büyük.bin"));
        EXPECT_TRUE(large.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 written = 0; written < bytes; written += block.size()) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            large.write(block);
        }
        large.close();
        testsupport::writeFile(root + QStringLiteral("/not.txt"), "küçük metin\n");
        SingleVaultPackagingRequest r = request(QStringLiteral("Büyük.nv"), {root});
        r.destinationURL = vault;
        r.compression = CompressionLevel::fast;
        pack(r);
        return vault;
    }

    // The large vault with no catalog (opening it takes the decryption road), made once for the suite.
    QString largeVaultWithoutCatalog(const QString& vault) {
        const QString bare = vault + QStringLiteral(".bare.nv");
        return QFileInfo::exists(bare) ? bare : withoutCatalog(vault);
    }

    static inline std::unique_ptr<QTemporaryDir> s_scratch;
};

}  // namespace nuvra::testing
