#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <deque>

#include "Engine/OpeningFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Main/OpenVaultActions.h"
#include "Views/Main/PasswordPromptSheet.h"
#include "Views/Main/VaultOpeningController.h"
#include "Views/MainWindow.h"

namespace nuvra::testing {

// Canned answers for the file panels, in the order they are asked; none left: cancelled.
class MainScriptedDialogs final : public FileDialogs {
public:
    std::deque<std::optional<QString>> answers;
    QStringList asked;
    QStringList openFilters;  // the filters each open panel offered

    std::optional<QString> next(const QString& title) {
        asked.append(title);
        if (answers.empty()) return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<QString> openFile(QWidget*, const QString& title, const QString& filters) override {
        openFilters.append(filters);
        return next(title);
    }
    QStringList openFiles(QWidget*, const QString& title, const QString&) override {
        const auto answer = next(title);
        return answer ? QStringList{*answer} : QStringList();
    }
    std::optional<QString> chooseFolder(QWidget*, const QString& title) override { return next(title); }
    QStringList folderStarts;  // where each folder panel that names one opened
    std::optional<QString> chooseFolderStartingAt(QWidget*, const QString& title, const QString& start,
                                                  const QString&) override {
        folderStarts.append(start);
        return next(title);
    }
    std::optional<QString> saveFile(QWidget*, const QString& title, const QString&, const QString&) override {
        return next(title);
    }
};

// What the window's open-vault actions asked of the engine.
struct MainRecordedOperations {
    QStringList exports;
    QStringList certificates;
    struct Comparison {
        QString vault;
        QByteArray password;
        std::optional<QString> keyfile;
    };
    QList<Comparison> comparisons;

    OpenVaultOperations operations() {
        OpenVaultOperations o;
        o.exportAllContents = [this](const QString& folder) { exports.append(folder); };
        o.compareVaults = [this](VaultComparisonRequest r) {
            comparisons.append(
                {r.url, QByteArray(reinterpret_cast<const char*>(r.password.data()), r.password.size()), r.keyfile});
        };
        o.exportVerificationCertificate = [this](const QString& destination) { certificates.append(destination); };
        return o;
    }
};

class MainWindowFixture : public OpeningFixture {
protected:
    void TearDown() override {
        window.reset();
        OpeningFixture::TearDown();
    }

    MainWindow& makeWindow() {
        ArchiveEngine& engine = makeEngine();
        m_engine = &engine;
        window = std::make_unique<MainWindow>(engine, store(), MainWindowSeams{&dialogs, recorded.operations()});
        return *window;
    }
    ArchiveEngine& engine() { return *m_engine; }

    // A real encrypted vault with the hint "ipucu" and the password "ana şifre".
    QString makeVault(const QString& name = QStringLiteral("kasa.nv")) {
        return pack(request(name, {stage(name + QStringLiteral("-files"), {{QStringLiteral("a.txt"), "merhaba"}})}));
    }

    void waitForProbes() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->opening()->runningProbes() == 0; }, 30'000));
    }

    MainScriptedDialogs dialogs;
    MainRecordedOperations recorded;
    std::unique_ptr<MainWindow> window;

private:
    ArchiveEngine* m_engine = nullptr;
};

}  // namespace nuvra::testing
