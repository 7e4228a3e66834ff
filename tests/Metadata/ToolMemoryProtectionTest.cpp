// The tool holds a vault's password as the application does: from the start of main no other process of the
// user's may read its memory (the kernel makes its /proc entries root's), and it leaves no core file.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <thread>

namespace nuvra {
namespace {

QString builtTool() { return QCoreApplication::applicationDirPath() + "/../bench/nuvra-bench/nuvra-bench"; }

QByteArray procFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ToolMemoryProtection, TheToolWaitingForAPasswordIsUndumpableAndLeavesNoCore) {
    if (!QFileInfo(builtTool()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
    const QStringList pack = {builtTool(), "pack", "/nonexistent", "--out", "/nonexistent/Kasa.nv"};
    // The tool starts with core files allowed, so that their limit at 0 shows it has run its protection.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &saved), 0);
    const rlimit allowed{rlim_t(1) << 20, std::max<rlim_t>(saved.rlim_max, rlim_t(1) << 20)};
    if (::setrlimit(RLIMIT_CORE, &allowed) != 0) GTEST_SKIP() << "core files cannot be allowed here";
    // Root may read any process's memory: the tool runs as an ordinary account, as a user's would.
    const bool root = ::geteuid() == 0;
    QProcess tool;
    if (root)
        tool.start(QStringLiteral("setpriv"), QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + pack);
    else
        tool.start(pack.first(), pack.mid(1));
    const bool started = tool.waitForStarted();
    ::setrlimit(RLIMIT_CORE, &saved);
    ASSERT_TRUE(started);
    const qint64 pid = tool.processId();

    // It waits for the password on its input, which stays open; its protection comes before that.
    const QRegularExpression noCore(QStringLiteral("Max core file size\\s+0\\s+0"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!QString::fromUtf8(procFile(pid, "limits")).contains(noCore) && std::chrono::steady_clock::now() < deadline &&
           tool.state() == QProcess::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(tool.state(), QProcess::Running) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(procFile(pid, "limits")).contains(noCore));
    if (root) EXPECT_TRUE(procFile(pid, "status").contains("\nUid:\t65534\t"));
    // Another process of the same account is refused what a debugger would read.
    const QStringList read = {"/bin/cat", QStringLiteral("/proc/%1/environ").arg(pid)};
    QProcess reader;
    if (root)
        reader.start(QStringLiteral("setpriv"), QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + read);
    else
        reader.start(read.first(), read.mid(1));
    ASSERT_TRUE(reader.waitForFinished(60'000));
    EXPECT_NE(reader.exitCode(), 0) << "its environment was read: " << reader.readAllStandardOutput().toStdString();
    EXPECT_TRUE(reader.readAllStandardError().contains("Permission denied"));

    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(60'000));
}

}  // namespace
}  // namespace nuvra
