#pragma once

// An engine on a settings store of its own in a throwaway folder, with its application-support folder
// there too, built with the desktop services off as every engine test builds it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <memory>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "FileService/FileService.h"
#include "support/SwitchableEngineHooks.h"

namespace nuvra::testing {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath("data")));
        m_store = std::make_unique<SettingsStore>(m_folder.filePath("settings.json"));
    }
    // The engines go first: their workers finish what they run before the folder goes.
    void TearDown() override { m_engines.clear(); }

    // A second engine on the same store sees what the first wrote back.
    ArchiveEngine& makeEngine() {
        m_engines.push_back(std::make_unique<ArchiveEngine>(*m_store, false, RecoveryJobQueue::SecretKeeping::keyring,
                                                            m_engineHooks.hooks()));
        return *m_engines.back();
    }

    // A file of `size` bytes in the temporary root, as a worker leaves its working files.
    static QString temporaryFile(const QString& prefix, qsizetype size = 64) {
        const QString path = FileService::temporaryFileURL(prefix, QStringLiteral("zip"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return path;
    }

    // Returns once what is queued on the general worker so far (secure removals among it) has run and
    // its results are applied.
    static void drainGeneralWorker(ArchiveEngine& engine) {
        engine.workers().background().run(CancellationToken(), [] {}).waitForFinished();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Holds the general worker until the returned promise is set.
    static std::promise<void> holdGeneralWorker(ArchiveEngine& engine) {
        std::promise<void> gate;
        engine.workers().background().run(CancellationToken(), [opened = gate.get_future().share()] { opened.wait(); });
        return gate;
    }

    SettingsStore& store() { return *m_store; }
    QString folder() const { return m_folder.path(); }
    // What the engines made here call at their hooks.
    SwitchableEngineHooks& engineHooks() { return m_engineHooks; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
    SwitchableEngineHooks m_engineHooks;
    std::vector<std::unique_ptr<ArchiveEngine>> m_engines;
};

}  // namespace nuvra::testing
