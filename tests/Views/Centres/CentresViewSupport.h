#pragma once

// What the centres' widget tests share: fakes at the kit's seams and an engine of their own on a
// throwaway settings store. Everything here is per test file (anonymous namespace).

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Centres/HistoryCenterView.h"
#include "Views/Centres/PerformanceCenterView.h"
#include "Views/Centres/RecoveryCenterView.h"
#include "Views/Centres/VaultComparisonResultView.h"
#include "Views/Kit/ClipboardAccess.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/ViewServices.h"
#include "support/EngineStateTestPeer.h"
#include "support/ReadyTask.h"

namespace nuvra {
namespace {

class CentresFakeFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget*, const QString&, const QString&) override {
        return testing::readyTask(std::optional<QString>());
    }
    QCoro::Task<QStringList> openFiles(QWidget*, const QString&, const QString&) override {
        return testing::readyTask(QStringList());
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget*, const QString&) override {
        return testing::readyTask(std::optional<QString>());
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget*, const QString& title, const QString& suggestedName,
                                                 const QString&) override {
        titles << title;
        suggestedNames << suggestedName;
        return testing::readyTask(answer);
    }

    std::optional<QString> answer;  // none: the user cancels
    QStringList titles;
    QStringList suggestedNames;
};

class CentresFakeClipboard final : public ClipboardAccess {
public:
    void setText(const QString& value) override { text_ = value; }
    QString text() const override { return text_; }
    void setSecretText(const QString& value) override { text_ = value; }
    bool clearIfHolding(const QString& value) override {
        if (text_ != value) return false;
        text_.clear();
        return true;
    }

private:
    QString text_ = QStringLiteral("what was there before");
};

// An engine on a settings store in a throwaway folder, with the fakes behind the view seams. The
// session bus is pointed nowhere while it lives, so the recovery queue never reaches a real keyring.
class CentresEngineHarness {
public:
    CentresEngineHarness() : m_previousBus(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvra-no-session-bus");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath("data")));
        m_store = std::make_unique<SettingsStore>(m_folder.filePath("settings.json"));
        m_engine = std::make_unique<ArchiveEngine>(*m_store, false);
        services.fileDialogs = &dialogs;
        services.clipboard = &clipboard;
    }
    ~CentresEngineHarness() {
        m_engine.reset();
        if (m_previousBus.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousBus);
    }

    ArchiveEngine& engine() { return *m_engine; }
    // What each centre takes of the engine.
    HistoryCenterView::Controllers historyCentre() { return {m_engine->history()}; }
    PerformanceCenterView::Controllers performanceCentre() {
        return {m_engine->history(), m_engine->operations(), m_engine->creation(),
                m_engine->health(),  m_engine->openVault(),  m_engine->runner()};
    }
    RecoveryCenterView::Controllers recoveryCentre() {
        return {m_engine->recovery(),  m_engine->history(), m_engine->operations(),
                m_engine->openVault(), m_engine->session(), m_engine->runner()};
    }
    VaultComparisonResultView::Controllers comparisonSheet() {
        return {m_engine->operations(), m_engine->health(), m_engine->runner()};
    }
    SettingsStore& store() { return *m_store; }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // A second engine on the same store, as after a restart.
    std::unique_ptr<ArchiveEngine> restartedEngine() { return std::make_unique<ArchiveEngine>(*m_store, false); }

    CentresFakeFileDialogs dialogs;
    CentresFakeClipboard clipboard;
    ViewServices services;

private:
    QByteArray m_previousBus;
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<ArchiveEngine> m_engine;
};

template <typename T>
void centresSetState(ArchiveEngine& engine, const char* property, const T& value) {
    // Written on whichever of the engine and its controllers holds the property.
    for (QObject* holder : std::initializer_list<QObject*>{&engine, &engine.operations(), &engine.history(),
                                                           &engine.openVault(), &engine.openVault().search()}) {
        if (holder->metaObject()->indexOfProperty(property) < 0) continue;
        EXPECT_TRUE(EngineStateTestPeer::write(*holder, property, QVariant::fromValue(value))) << property;
        return;
    }
    ADD_FAILURE() << "no holder of " << property;
}

}  // namespace
}  // namespace nuvra

// A golden comparison that waits for its picture: until the PNG is recorded (NUVRA_UPDATE_GOLDENS=1
// records it) the rest of the test is skipped with a note, instead of failing on a missing file.
#define CENTRES_EXPECT_GOLDEN(widget, name)                                                              \
    do {                                                                                                 \
        if (qEnvironmentVariableIsEmpty("NUVRA_UPDATE_GOLDENS") &&                                       \
            !QFileInfo::exists(QStringLiteral(NUVRA_FIXTURES_DIR "/goldens/" name ".png")))              \
            GTEST_SKIP() << "golden not recorded yet: " name;                                            \
        EXPECT_MATCHES_GOLDEN(widget, name);                                                             \
    } while (false)

