#pragma once

// Real vaults for the engine's opening, browsing and search tests: written by the packaging worker at
// the cheapest Argon2id cost, opened through the engine, with the temporary root to look into.

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

#include "Engine/EngineFixture.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"
#include "Vault/VaultReadingSupport.h"

namespace nuvra::testing {

class OpeningFixture : public EngineFixture {
protected:
    // An engine that was not closed leaves its vault's working files; the next test starts without them.
    void TearDown() override {
        EngineFixture::TearDown();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    // A folder of files under the scratch folder: path relative to the folder -> content.
    QString stage(const QString& name, const QList<std::pair<QString, QByteArray>>& files) {
        const QString root = QDir(folder()).filePath(QStringLiteral("stage/") + name);
        for (const auto& [path, content] : files) {
            const QString file = QDir(root).filePath(path);
            EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        return root;
    }

    // The request of a vault named `name` beside the staged folders, with the main password "ana şifre".
    SingleVaultPackagingRequest request(const QString& name, const QStringList& roots) const {
        SingleVaultPackagingRequest r;
        r.roots = roots;
        r.destinationURL = QDir(folder()).filePath(name);
        r.password = secret(QStringLiteral("ana şifre"));
        r.hint = QStringLiteral("ipucu");
        r.argon2idParameters = kFastParameters;
        return r;
    }
    QString pack(const SingleVaultPackagingRequest& r) { return m_packer.packageSingleVault(r); }

    // The same vault with no catalog, so that opening it takes the decryption road.
    QString withoutCatalog(const QString& packed) {
        const QString zip = packed + QStringLiteral(".zip");
        m_packer.decryptMainVolume(packed, secret(QStringLiteral("ana şifre")), std::nullopt, zip);
        const QString bare = packed + QStringLiteral(".bare.nv");
        writeVaultWithoutCatalog(bare, readFile(zip), QStringLiteral("ana şifre"));
        FileService::securelyRemoveItem(zip);
        return bare;
    }

    // Opens through the engine and waits for the opening to end.
    static void open(ArchiveEngine& engine, const QString& url, const QString& password,
                     const std::optional<QString>& keyfile = std::nullopt) {
        QCoro::Task<> opening = engine.openVault().open({url, secret(password), keyfile});
        ASSERT_TRUE(QTest::qWaitFor([&] { return opening.isReady(); }, 60'000));
    }
    // Waits until no index build and no worker search is pending.
    static void settle(ArchiveEngine& engine) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !engine.openVault().search().isTextIndexBuilding() &&
                       !engine.openVault().search().isContentSearchRunning();
            },
            60'000));
    }

    static QStringList temporaryItems() {
        return QDir(FileService::temporaryRoot())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    static QStringList namesOf(const QList<ArchiveItem>& items) {
        QStringList names;
        for (const ArchiveItem& item : items) names << item.name;
        return names;
    }

    // The names of the listed properties in the order their change signals fire.
    struct ChangeLog {
        QStringList changes;
        std::vector<QMetaObject::Connection> connections;
        ~ChangeLog() {
            for (const auto& c : connections) QObject::disconnect(c);
        }
        // `sender` is the engine or one of its controllers.
        template <typename Sender, typename Signal>
        void watch(Sender& sender, const char* name, Signal signal) {
            connections.push_back(
                QObject::connect(&sender, signal, [this, name] { changes << QString::fromLatin1(name); }));
        }
        // The first position of every name, -1 when it never fired.
        qsizetype firstOf(const QString& name) const { return changes.indexOf(name); }
    };

    ArchiveBackgroundWorker m_packer;
};

}  // namespace nuvra::testing
