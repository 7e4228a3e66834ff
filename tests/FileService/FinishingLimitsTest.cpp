// The program that finishes a stop's overwrites runs under hard limits of its own: it may write no file past
// the largest it was handed, and has a processor-time limit it cannot lift.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QRegularExpression>

#include "FileService/Temporary/OverwriteHandOff.h"
#include "TemporaryBaseFixture.h"

namespace nuvra {
namespace {

class FinishingLimitsTest : public TemporaryBaseFixture {};

TEST_F(FinishingLimitsTest, TheFinisherWritesOnlyWithinItsFilesAndHasAHardProcessorTimeLimit) {
    // Stands for the program: it writes the limits it runs under into the first file it is handed.
    const QString program = scratch() + QStringLiteral("/finisher");
    writeFile(program, "#!/bin/sh\nexec cat /proc/self/limits >&3\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString first = scratch() + QStringLiteral("/first");
    const QString second = scratch() + QStringLiteral("/second");
    const qint64 largest = 3 << 20;
    writeFile(first, QByteArray(1 << 20, '\0'));
    writeFile(second, QByteArray(largest, '\0'));
    const UniqueFd firstFd(::open(QFile::encodeName(first).constData(), O_RDWR | O_CLOEXEC));
    const UniqueFd secondFd(::open(QFile::encodeName(second).constData(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(firstFd && secondFd);

    ASSERT_TRUE(handOverUnfinishedOverwrites(
        {UnfinishedOverwrite{firstFd.get(), 0, 1 << 20}, UnfinishedOverwrite{secondFd.get(), 4096, largest}}, program));
    const QString table = QString::fromUtf8(readFile(first)).section(QChar(0), 0, 0);
    EXPECT_TRUE(table.contains(QRegularExpression(QStringLiteral("Max file size\\s+%1\\s+%1\\s").arg(largest))))
        << table.toStdString();
    const QRegularExpressionMatch processorTime =
        QRegularExpression(QStringLiteral("Max cpu time\\s+(\\d+)\\s+(\\d+)\\s")).match(table);
    ASSERT_TRUE(processorTime.hasMatch()) << table.toStdString();
    EXPECT_EQ(processorTime.captured(1), processorTime.captured(2));
}

}  // namespace
}  // namespace nuvra
