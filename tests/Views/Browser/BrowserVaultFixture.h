#pragma once

// A real vault, packed by the packaging worker at the cheapest Argon2id cost and opened through the
// engine, with a browser over it and a folder panel that answers with a chosen folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDirIterator>
#include <QTest>
#include <memory>

#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/OpeningFixture.h"
#include "Views/Browser/FileListView.h"
#include "Views/Kit/FileDialogs.h"
#include "support/ReadyTask.h"

namespace nuvra::testing {

// Canned answers for the panels; remembers what it was asked.
class BrowserFakeDialogs : public FileDialogs {
public:
    std::optional<QString> folder;
    QStringList asked;
    QCoro::Task<std::optional<QString>> openFile(QWidget*, const QString& title, const QString&) override {
        asked << title;
        return readyTask(std::optional<QString>());
    }
    QCoro::Task<QStringList> openFiles(QWidget*, const QString& title, const QString&) override {
        asked << title;
        return readyTask(QStringList());
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget*, const QString& title) override {
        asked << title;
        return readyTask(folder);
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget*, const QString& title, const QString&,
                                                 const QString&) override {
        asked << title;
        return readyTask(std::optional<QString>());
    }
};

class BrowserVaultFixture : public OpeningFixture {
public:
    // The files of the vault, relative to its top level.
    static QList<std::pair<QString, QByteArray>> browserFiles() {
        return {
            {"Belgeler/not.txt", QByteArray("merhaba dünya\n").repeated(20)},
            {"Belgeler/alt/derin.md", "# başlık\n"},
            {"Belgeler/Resim.png", QByteArray("\x89PNG not really", 15)},
            {"arşiv.zip", QByteArray(3000, 'z')},
            {"büyük.txt", QByteArray(5000, 'b')},
            {"a b & c.csv", "x,y\n1,2\n"},
        };
    }

protected:
    // What SetUp packs; a fixture may add to it.
    virtual QList<std::pair<QString, QByteArray>> vaultFiles() const { return browserFiles(); }

    void SetUp() override {
        OpeningFixture::SetUp();
        const QString root = stage("kasa", vaultFiles());
        fixDates(root);
        QStringList roots;
        for (const QString& name : QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            roots << QDir(root).filePath(name);
        m_vault = pack(request("Kasa.nv", roots));
        m_engine = &makeEngine();
        open(*m_engine, m_vault, "ana şifre");
        settle(*m_engine);
        ASSERT_TRUE(m_engine->openVault().isPreviewMode());
        m_services.fileDialogs = &m_dialogs;
        m_services.workspace = &m_engine->workspace().services();
    }

    void TearDown() override {
        m_browser.reset();
        OpeningFixture::TearDown();
    }

    FileListView& browser() {
        if (!m_browser) {
            m_browser = std::make_unique<FileListView>(BrowserControllers::of(*m_engine), store(), m_services);
            m_browser->resize(720, 420);
            m_browser->show();
            QApplication::processEvents();
        }
        return *m_browser;
    }

    // One fixed modification time for everything staged, so that screenshots compare.
    static void fixDates(const QString& root) {
        const timespec fixed{1'780'000'000, 0};
        const timespec times[2] = {fixed, fixed};
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList paths{root};
        while (it.hasNext()) paths << it.next();
        for (const QString& path : paths) ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }

    ArchiveEngine& engine() { return *m_engine; }
    const QString& vault() const { return m_vault; }

    // Moves the engine to a folder and waits for its list.
    void showFolder(const std::optional<QString>& path) {
        engine().openVault().showFolder(path);
        QApplication::processEvents();
    }

    static QStringList browserNames(const QList<ArchiveItem>& items) {
        QStringList names;
        for (const ArchiveItem& item : items) names << item.name;
        return names;
    }

    ArchiveItem listed(const QString& name) {
        for (const ArchiveItem& item : engine().openVault().filteredPreviewItems())
            if (item.name == name) return item;
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return {};
    }

    BrowserFakeDialogs m_dialogs;
    ViewServices m_services;

private:
    QString m_vault;
    ArchiveEngine* m_engine = nullptr;
    std::unique_ptr<FileListView> m_browser;
};

}  // namespace nuvra::testing
