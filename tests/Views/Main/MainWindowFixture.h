#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <memory>
#include <utility>

#include "Engine/OpeningFixture.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Kit/FileDialogs.h"
#include "Views/Kit/SecurePasswordField.h"
#include "Views/Kit/WindowSheets.h"
#include "Views/Main/OpenVaultActions.h"
#include "Views/Main/PasswordPromptSheet.h"
#include "Views/Main/VaultOpeningController.h"
#include "Views/MainWindow.h"

namespace nuvra::testing {

// Canned answers for the file panels, in the order they are asked; none left: cancelled. While
// `holding`, a panel answers only at release(), as a person who answers late would (the panel itself
// out of the window's reach).
class MainScriptedDialogs final : public FileDialogs {
public:
    std::deque<std::optional<QString>> answers;
    QStringList asked;
    QStringList openFilters;  // the filters each open panel offered
    bool holding = false;

    // A panel still held when the test ends is cancelled, so that its flow ends.
    ~MainScriptedDialogs() override {
        const QList<QPointer<QDialog>> gates = std::exchange(m_gates, {});
        for (const QPointer<QDialog>& gate : gates)
            if (gate) gate->done(QDialog::Rejected);
    }

    // Gives the held panels their answers.
    void release() {
        const QList<QPointer<QDialog>> gates = std::exchange(m_gates, {});
        for (const QPointer<QDialog>& gate : gates)
            if (gate) gate->done(QDialog::Accepted);
    }
    int heldCount() const { return int(m_gates.size()); }

    QCoro::Task<std::optional<QString>> next(QString title) {
        asked.append(title);
        if (holding) {
            const std::unique_ptr<QDialog> gate = std::make_unique<QDialog>();
            m_gates.append(gate.get());
            SheetResult released(gate.get());
            co_await released;
        }
        if (answers.empty()) co_return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> openFile(QWidget*, const QString& title, const QString& filters) override {
        openFilters.append(filters);
        return next(title);
    }
    QCoro::Task<QStringList> openFiles(QWidget*, const QString& title, const QString&) override {
        return listOf(next(title));
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget*, const QString& title) override { return next(title); }
    QStringList folderStarts;  // where each folder panel that names one opened
    QCoro::Task<std::optional<QString>> chooseFolderStartingAt(QWidget*, const QString& title, const QString& start,
                                                               const QString&) override {
        folderStarts.append(start);
        return next(title);
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget*, const QString& title, const QString&,
                                                 const QString&) override {
        return next(title);
    }

private:
    static QCoro::Task<QStringList> listOf(QCoro::Task<std::optional<QString>> asking) {
        const std::optional<QString> answer = co_await asking;
        co_return answer ? QStringList{*answer} : QStringList();
    }

    QList<QPointer<QDialog>> m_gates;
};

// A home of the test's own whose user directories name the Desktop folder "Masaüstü"; the environment
// comes back when it goes.
class DesktopHome {
public:
    explicit DesktopHome(const QString& base)
        : m_savedHome(qgetenv("HOME")),
          m_savedConfig(qgetenv("XDG_CONFIG_HOME")),
          m_home(QDir(base).filePath(QStringLiteral("ev"))) {
        QDir().mkpath(desktop());
        QDir().mkpath(m_home + QStringLiteral("/.config"));
        QFile dirs(m_home + QStringLiteral("/.config/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly)) dirs.write("XDG_DESKTOP_DIR=\"$HOME/Masa\xc3\xbcst\xc3\xbc\"\n");
        QFile note(desktop() + QStringLiteral("/not.txt"));
        if (note.open(QIODevice::WriteOnly)) note.close();
        qputenv("HOME", QFile::encodeName(m_home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + QStringLiteral("/.config")));
    }
    ~DesktopHome() {
        qputenv("HOME", m_savedHome);
        if (m_savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }
    QString desktop() const { return m_home + QStringLiteral("/Masaüstü"); }

private:
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
    QString m_home;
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
        FileDialogs* panels = windowDialogs ? windowDialogs : &dialogs;
        window = std::make_unique<MainWindow>(engine, store(), MainWindowSeams{panels, recorded.operations()});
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
    FileDialogs* windowDialogs = nullptr;  // the window's and its views' panels; none: `dialogs`
    MainRecordedOperations recorded;
    std::unique_ptr<MainWindow> window;

private:
    ArchiveEngine* m_engine = nullptr;
};

}  // namespace nuvra::testing
