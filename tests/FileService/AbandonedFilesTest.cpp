// What a stop abandons together: every file's name goes as it is taken, before anything is written to any of
// them, and the overwrite afterwards runs only until the one bound shared by all.

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <chrono>
#include <vector>

#include "FileService/Files/UniqueFd.h"
#include "FileService/Temporary/AbandonedFiles.h"
#include "FileService/Temporary/SecureRemover.h"
#include "TemporaryBaseFixture.h"

using namespace nuvra;

namespace {

class AbandonedFilesTest : public TemporaryBaseFixture {};

QByteArray contentOf(int fd, qint64 size) {
    QByteArray data(size, '\0');
    return ::pread(fd, data.data(), size_t(size), 0) == size ? data : QByteArray();
}

TEST_F(AbandonedFilesTest, NamesGoAsTakenAndTheOverwriteEndsAtTheSharedBound) {
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* name;
        Clock::duration bound;  // from now
        bool overwritten;
    };
    const Case cases[] = {
        {"a bound far off overwrites all of every file", std::chrono::minutes(1), true},
        {"a bound already past leaves them as they were, nameless", -std::chrono::seconds(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes past one piece of the overwrite, so each file is overwritten in more than one turn.
        const qint64 sizes[] = {SecureRemover::kBoundedSyncBytes + 3 * SecureRemover::kBlockSize / 2,
                                SecureRemover::kBlockSize / 3};
        std::vector<QString> files;
        std::vector<QByteArray> contents;
        std::vector<UniqueFd> readers;
        for (qint64 size : sizes) {
            files.push_back(scratch() + QStringLiteral("/plain-%1.bin").arg(files.size()));
            contents.push_back(testsupport::randomBytes(size, int(files.size())));
            writeFile(files.back(), contents.back());
            readers.emplace_back(::open(QFile::encodeName(files.back()).constData(), O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(readers.back());
        }
        const QString tree = scratch() + "/tree";
        ASSERT_TRUE(QDir().mkpath(tree + "/inner"));
        writeFile(tree + "/inner/leaf.txt", "leaf");

        AbandonedFiles abandoned(Clock::now() + c.bound);
        abandoned.take(files[0]);
        EXPECT_FALSE(exists(files[0]));
        EXPECT_TRUE(exists(files[1]));
        abandoned.take(files[1]);
        abandoned.take(tree);
        EXPECT_FALSE(exists(files[1]));
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(contentOf(readers[i].get(), sizes[i]), contents[i]) << "written to before all were taken";

        const SecureRemovalResult result = abandoned.finish();
        EXPECT_EQ(result, (SecureRemovalResult{true, false, sizes[0] + sizes[1] + 4}));
        EXPECT_FALSE(exists(tree));
        for (std::size_t i = 0; i < files.size(); ++i) {
            const QByteArray after = contentOf(readers[i].get(), sizes[i]);
            ASSERT_EQ(after.size(), sizes[i]);
            if (c.overwritten) {
                EXPECT_NE(after.first(4096), contents[i].first(4096));
                EXPECT_NE(after.last(4096), contents[i].last(4096));
            } else {
                EXPECT_EQ(after, contents[i]);
            }
        }
        EXPECT_EQ(abandoned.finish(), (SecureRemovalResult{true, false, 0})) << "finished twice";
    }
}

TEST_F(AbandonedFilesTest, WhatIsAlreadyGoneCountsAsRemoved) {
    AbandonedFiles abandoned(std::chrono::steady_clock::now());
    abandoned.take(scratch() + "/never-there");
    abandoned.take(scratch() + "/no-folder/never-there");
    EXPECT_EQ(abandoned.finish(), (SecureRemovalResult{true, false, 0}));
}

}  // namespace
