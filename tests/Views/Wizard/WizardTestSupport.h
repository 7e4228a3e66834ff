/*
 * Gives widget tests an engine whose settings and data live in a temporary folder, with panels
 * that answer at once from queues. A test fills the answer queues and stages paths, drives the
 * wizard through controllers(), then waits for the engine with waitUntilIdle(). SetUp builds the
 * store before the engine, and TearDown destroys the engine before temporary storage is cleaned.
 */
#pragma once

// A real engine on a throwaway settings store, scripted panels and staged files for the wizard's
// widget tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

#include "Core/SettingsStore.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Operations/OperationController.h"
#include "FileService/FileService.h"
#include "Views/Wizard/WizardControllers.h"
#include "Views/Wizard/WizardPanels.h"
#include "support/CreationControllerTestPeer.h"
#include "support/ReadyTask.h"
#include "support/SwitchableEngineHooks.h"
#include "support/TestFiles.h"

namespace nuvra::wizardtest {

// Answers each panel from a queue; an empty queue answers "cancelled".
class ScriptedPanels : public WizardPanels {
public:
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<QStringList> openAnswers;
    // Collects the path proposed at each save, in call order, for tests to check afterwards.
    QStringList proposedPaths;

    QCoro::Task<std::optional<QString>> saveFile(QWidget*, const QString&, const QString& proposedPath) override {
        // Recorded before the answer is taken, so a cancelled save leaves its proposal here too.
        proposedPaths << proposedPath;
        return testing::readyTask(take(saveAnswers));
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget*, const QString&) override {
        return testing::readyTask(take(folderAnswers));
    }
    QCoro::Task<QStringList> openItems(QWidget*, const QString&, bool, bool, const QString&) override {
        // An empty list stands for "cancelled" here, since this panel returns no optional.
        if (openAnswers.empty()) return testing::readyTask(QStringList());
        QStringList answer = openAnswers.front();
        openAnswers.pop_front();
        return testing::readyTask(std::move(answer));
    }

private:
    static std::optional<QString> take(std::deque<std::optional<QString>>& queue) {
        if (queue.empty()) return std::nullopt;
        // Copied out before pop_front, which destroys the element. A queued nullopt also means
        // "cancelled", so a test can cancel one panel and answer the next.
        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

class WizardEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // Set before the engine is made, so that a data path looked up during its construction
        // already points into the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        m_store = std::make_unique<SettingsStore>(m_folder.filePath(QStringLiteral("settings.json")));
        m_engine = std::make_unique<ArchiveEngine>(*m_store, false, RecoveryJobQueue::SecretKeeping::keyring,
                                                   m_engineHooks.hooks());
    }
    void TearDown() override {
        // Ends the engine while the store and the hooks it was built with still exist, and before
        // the temporary files are removed.
        m_engine.reset();
        FileService::cleanTemporaryStorage(std::nullopt);
    }

    QString path(const QString& relative) const { return m_folder.filePath(relative); }
    QString writeFile(const QString& relative, const QByteArray& content) {
        const QString file = path(relative);
        testsupport::writeFile(file, content);
        return file;
    }
    void stage(const QStringList& paths) {
        nuvra::testing::CreationControllerTestPeer::setStagingURLs(m_engine->creation(), paths);
    }
    bool waitUntilIdle(int milliseconds = 120'000) {
        // Runs the event loop while it waits, so queued results can arrive. It returns true as
        // soon as the engine is idle, and false if it is still busy after the limit, two minutes
        // by default.
        return QTest::qWaitFor([&] { return !m_engine->operations().isProcessing(); }, milliseconds);
    }

    ArchiveEngine& engine() { return *m_engine; }
    // What the hand-off takes of the engine.
    WizardControllers controllers() {
        return {m_engine->creation(), m_engine->openVault(), m_engine->operations(), m_engine->session()};
    }
    SettingsStore& store() { return *m_store; }
    // What the engine calls at its hooks.
    nuvra::testing::SwitchableEngineHooks& engineHooks() { return m_engineHooks; }
    ScriptedPanels panels;

private:
    // Members are destroyed in reverse order, so the folder comes first to outlast the rest, and
    // the engine last to go before its hooks and store.
    QTemporaryDir m_folder;
    std::unique_ptr<SettingsStore> m_store;
    nuvra::testing::SwitchableEngineHooks m_engineHooks;
    std::unique_ptr<ArchiveEngine> m_engine;
};

}  // namespace nuvra::wizardtest
