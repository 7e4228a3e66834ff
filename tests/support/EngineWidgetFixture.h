#pragma once

// Widgets over a real engine on a settings store of its own in a throwaway folder (with its data folder
// there too), the desktop services off. `Base` is ::testing::Test or a TestWithParam.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "FileService/FileService.h"

namespace nuvra::testsupport {

template <typename Base = ::testing::Test>
class EngineWidgetFixture : public Base {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
        store = std::make_unique<SettingsStore>(folder.filePath(QStringLiteral("settings.json")));
        engine = std::make_unique<ArchiveEngine>(*store, false);
    }
    void TearDown() override {
        engine.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }
    // Two turns of the event loop: a change, then what it posts.
    static void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ArchiveEngine> engine;
};

}  // namespace nuvra::testsupport
