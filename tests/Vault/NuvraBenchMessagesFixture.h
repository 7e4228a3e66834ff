#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <string>

#include "FileService/TemporaryBaseFixture.h"
#include "NuvraBenchBinary.h"

namespace nuvra::testsupport {

// What one run of the built tool said.
struct MessagesRun {
    int exitCode = -1;
    nlohmann::json report;
    QByteArray err;

    // The last report the tool printed on its standard error: `pack` prints the item's path on a line after it.
    nlohmann::json errorReport() const {
        nlohmann::json found;
        for (const QByteArray& line : err.split('\n'))
            if (line.startsWith('{')) found = nlohmann::json::parse(line.toStdString(), nullptr, false);
        return found;
    }
};

inline constexpr const char* kMessagesPassword = "şifre";

// A message as FailureMessages words one about an item: the reason, the item, the advice.
inline std::string namedMessage(const char* reason, const QString& item, const char* advice) {
    return std::string(reason) + "\nÖğe: " + item.toStdString() + "\n\nNe yapabilirsiniz:\n" + advice;
}

// Runs the built `nuvra-bench` in Turkish on a folder of sources (src/Kasa) of the test's own.
class NuvraBenchMessagesFixture : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Kasa"));
        writeFile(scratch() + "/src/Kasa/a.txt", QByteArray("satır\n").repeated(2'000));
    }

    // Runs the tool in Turkish with no stored settings of the user's and `variables` set; the report is the
    // last line printed.
    MessagesRun bench(const QStringList& arguments, const QHash<QString, QString>& variables = {}) {
        QProcess process;
        QProcessEnvironment environment = turkishEnvironment(scratch() + "/config");
        for (auto it = variables.cbegin(); it != variables.cend(); ++it) environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.start(nuvraBenchBinary(), arguments);  // inherits NUVRA_TEMP_BASE
        process.write(QByteArray(kMessagesPassword) + "\n");
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(300'000));
        MessagesRun run{process.exitCode(), {}, process.readAllStandardError()};
        const QByteArray out = process.exitCode() == 0 ? process.readAllStandardOutput() : run.err;
        const QList<QByteArray> lines = out.trimmed().split('\n');
        run.report = nlohmann::json::parse(lines.last().toStdString(), nullptr, false);
        return run;
    }

    // The folder's vault, packed once: at the cheapest cost unless the test needs a user's.
    QString packed(bool usersCost = false) {
        const QString vault = scratch() + "/v.nv";
        if (!QFileInfo::exists(vault)) {
            const MessagesRun run = bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", vault} +
                                          (usersCost ? QStringList() : cheapestArgon2()));
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        }
        return vault;
    }

    // Mounts a small tmpfs at `folder` (made when missing), read-only or not, unmounted when the test ends;
    // false where this machine lets no test mount (mounting needs root).
    bool mountSmallDisk(const QString& folder, bool readOnly, const char* size = "size=1m") {
        if (!QDir().mkpath(folder)) return false;
        const QByteArray name = QFile::encodeName(folder);
        if (::mount("tmpfs", name.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, size) != 0) return false;
        m_mounts.append(name);
        return true;
    }

    void TearDown() override {
        for (const QByteArray& mount : std::as_const(m_mounts)) ::umount2(mount.constData(), MNT_DETACH);
        TemporaryBaseFixture::TearDown();
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QList<QByteArray> m_mounts;
};

}  // namespace nuvra::testsupport
