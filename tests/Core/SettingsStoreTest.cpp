/*
 * Checks SettingsStore against real files in temporary folders: typed values, change signals,
 * background writes, damaged documents and retries after a failure. A change is visible to reads
 * at once but reaches the disk later, by way of the event loop, synchronize or destruction, so the
 * tests open a second store on the same path to see what was written. Where the timing of a write
 * matters, HeldWrites stops the writer at a gate.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <semaphore>
#include <thread>

#include "Core/SettingsStore.h"
#include "support/Eventually.h"
#include "support/NestedJson.h"
#include "support/TestFiles.h"

using namespace nuvra;

namespace {

// Gives the permission bits without the file type, or 0 if the path cannot be examined, which
// matches no mode expected in these tests.
mode_t fileModeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// A file that is missing or cannot be opened gives the same result as an empty one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using testsupport::writeFile;

// Holds every write at the gate until the test lets it through, noting where and how often it ran.
struct HeldWrites {
    // The writer releases arrived when it reaches the gate; open holds one permit for each write
    // that may pass.
    std::binary_semaphore arrived{0};
    std::counting_semaphore<16> open{0};
    std::atomic<int> writes = 0;
    // Atomic, like the counter, because the writer's thread sets it while the test's thread reads
    // it.
    std::atomic<std::thread::id> writerThread;

    // The gate keeps a pointer to this object, and a store may still write while it is being
    // destroyed, so declare the HeldWrites before the store.
    SettingsStore::WriteGate gate() {
        return [this] {
            // Recorded before arrived is released, so a test that has acquired arrived finds the
            // thread already noted.
            writerThread = std::this_thread::get_id();
            ++writes;
            arrived.release();
            // Bounded, so that a failing test ends instead of hanging in the store's destructor.
            (void)open.try_acquire_for(std::chrono::seconds(30));
        };
    }
};

}  // namespace

TEST(SettingsStore, KeepsEveryTypeAcrossAWriteAndARead) {
    QTemporaryDir dir;
    // Neither folder exists yet; the store has to create both, and their modes are checked below.
    const QString path = dir.filePath(QStringLiteral("config/Nuvra/settings.json"));
    {
        SettingsStore store(path);
        store.setValue("flag", true);
        // The magnitude is 2^53 + 1, which a double cannot hold: an integer that passed through
        // one would come back as -9007199254740992.
        store.setValue("count", qint64(-9007199254740993));
        store.setValue("ratio", 2.0);
        store.setValue("name", QStringLiteral("Kasa İ/ş"));
        store.setValue("languages", QStringList{QStringLiteral("tr"), QString()});
        // The explicit length keeps the bytes after the leading zero.
        store.setValue("blob", QByteArray("\x00\xff{}", 4));
        store.setValue("empty", QStringList{});
        ASSERT_TRUE(store.synchronize());
    }
    EXPECT_EQ(fileModeOf(path), 0600u);
    EXPECT_EQ(fileModeOf(QFileInfo(path).absolutePath()), 0700u);
    EXPECT_EQ(fileModeOf(dir.filePath(QStringLiteral("config"))), 0700u);

    SettingsStore store(path);
    EXPECT_EQ(store.boolValue("flag"), true);
    EXPECT_EQ(store.integerValue("count"), qint64(-9007199254740993));
    // A double keeps its type even when it is whole.
    EXPECT_EQ(store.doubleValue("ratio"), 2.0);
    EXPECT_FALSE(store.integerValue("ratio"));
    EXPECT_EQ(store.textValue("name"), QStringLiteral("Kasa İ/ş"));
    EXPECT_EQ(store.listValue("languages"), (QStringList{QStringLiteral("tr"), QString()}));
    EXPECT_EQ(store.bytesValue("blob"), QByteArray("\x00\xff{}", 4));
    EXPECT_EQ(store.listValue("empty"), QStringList{});
    // Typed reads never convert between kinds, except an integer read as a double.
    EXPECT_FALSE(store.textValue("flag"));
    EXPECT_FALSE(store.boolValue("name"));
    // Reading as a double rounds to -9007199254740992, and the literal rounds in the same way, so
    // the two are equal.
    EXPECT_EQ(store.doubleValue("count"), -9007199254740993.0);
    EXPECT_FALSE(store.value("missing"));
}

TEST(SettingsStore, SignalsOnlyRealChanges) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    QStringList keys;
    // Connected without a context object, so the lambda runs directly within the emitting call and
    // the list is complete without an event loop.
    QObject::connect(&store, &SettingsStore::changed, [&](const QString& key) { keys.append(key); });
    store.setValue("a", QStringLiteral("x"));
    store.setValue("a", QStringLiteral("x"));  // same value
    store.setValue("a", QStringLiteral("y"));
    store.setValue("b", qint64(1));
    store.setValue("b", 1.0);  // same number, other type: a change
    store.remove("b");
    store.remove("b");  // already gone
    store.remove("never");
    store.setValue("a", std::numeric_limits<double>::quiet_NaN());  // refused
    store.setValue("c", std::numeric_limits<double>::infinity());   // refused
    EXPECT_EQ(store.textValue("a"), QStringLiteral("y"));
    EXPECT_FALSE(store.contains("c"));
    // Two entries for a, then three for b: its first value, the change of type and the removal.
    EXPECT_EQ(keys, (QStringList{"a", "a", "b", "b", "b"}));
}

TEST(SettingsStore, WritesPendingChangesOnceTheEventLoopRunsAndOnDestruction) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    {
        SettingsStore store(path);
        store.setValue("a", true);
        // setValue alone writes nothing; the write waits for the event loop.
        EXPECT_FALSE(QFile::exists(path));
        QCoreApplication::processEvents();
        // The event loop only starts the write, which finishes on another thread, so the file is
        // polled by opening it afresh.
        EXPECT_TRUE(test::eventually([&] { return SettingsStore(path).boolValue("a") == true; }));
        // No event loop runs after this change, so only the destructor can bring it to disk.
        store.setValue("b", true);
    }
    EXPECT_EQ(SettingsStore(path).boolValue("b"), true);
}

TEST(SettingsStore, KeepsADamagedDocumentAsideAndTheReadableValues) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    struct Row {
        const char* what;
        QByteArray document;
        bool keepsA;
    };
    const Row rows[] = {
        {"not JSON", "{\"a\":{\"bool\":true", false},
        {"not an object", "[1]", false},
        {"an untagged value", R"({"a":{"bool":true},"b":3})", true},
        {"a wrongly typed value", R"({"a":{"bool":true},"b":{"integer":"3"}})", true},
        {"two tags", R"({"a":{"bool":true},"b":{"text":"x","bool":true}})", true},
        {"a list of numbers", R"({"a":{"bool":true},"b":{"list":[1]}})", true},
        {"bad Base64", R"({"a":{"bool":true},"b":{"bytes":"@@"}})", true},
        // Refused as a whole before any of its depth is built.
        {"a value nested 100,000 deep", R"({"a":{"bool":true},"b":{"list":)" + test::nestedJson(100'000) + "}}", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the copy left by the previous row, so that the one compared below must come from
        // this row.
        QFile::remove(path + ".bad");
        writeFile(path, row.document);
        SettingsStore store(path);
        // The value of a is lost only where the document as a whole is refused; where a single
        // member is at fault, that member alone is dropped.
        EXPECT_EQ(store.boolValue("a").has_value(), row.keepsA);
        EXPECT_FALSE(store.contains("b"));
        // The copy is there as soon as the store has been constructed, before anything is written,
        // and holds the damaged text byte for byte.
        EXPECT_EQ(contents(path + ".bad"), row.document);
        store.setValue("c", true);
        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(contents(path + ".bad"), row.document);
    }
}

TEST(SettingsStore, NeverReplacesADocumentItCannotRead) {
    QTemporaryDir dir;
    // A folder where the document should be cannot be read as one; it must survive untouched.
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    // This makes a folder at the document's own path, and the folder inside it shows afterwards
    // whether it was left alone.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    SettingsStore store(path);
    store.setValue("b", true);
    // The store goes on working in memory although it cannot save.
    EXPECT_EQ(store.boolValue("b"), true);
    EXPECT_FALSE(store.synchronize());
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
    EXPECT_FALSE(QFile::exists(path + ".bad"));
}

TEST(SettingsStore, WritesOnItsOwnThreadAndOnlyTheNewestOfWhatWaited) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    HeldWrites held;
    SettingsStore store(path, held.gate());
    store.setValue("n", qint64(1));
    QCoreApplication::processEvents();
    // From here on the writer is stopped at the gate, before the document exists.
    ASSERT_TRUE(held.arrived.try_acquire_for(std::chrono::seconds(10)));
    EXPECT_NE(held.writerThread.load(), std::this_thread::get_id());

    // The first write is held; changes go on and reads see them at once.
    for (qint64 n = 2; n <= 4; ++n) {
        store.setValue("n", n);
        QCoreApplication::processEvents();
    }
    store.setValue("last", true);
    store.save();  // joins what waits, without waiting itself
    EXPECT_EQ(store.integerValue("n"), 4);
    EXPECT_FALSE(QFile::exists(path));

    // One permit for the held write and one for the write that follows; a third write would have
    // to sit out the gate's time limit.
    held.open.release(2);
    ASSERT_TRUE(store.synchronize());
    const SettingsStore reread(path);
    EXPECT_EQ(reread.integerValue("n"), 4);
    EXPECT_EQ(reread.boolValue("last"), true);
    // The held write and one for everything that queued behind it.
    EXPECT_EQ(held.writes.load(), 2);
    EXPECT_EQ(fileModeOf(path), 0600u);
    // The order is not that of the calls, as n was set first. Each value is wrapped in a tag that
    // names its type.
    EXPECT_EQ(contents(path), QByteArray(R"({"last":{"bool":true},"n":{"integer":4}})"));
}

TEST(SettingsStore, DestructionWaitsForAHeldWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    HeldWrites held;
    // Declared outside the block because it has to open the gate while the destructor is blocking
    // this thread.
    std::thread opener;
    {
        SettingsStore store(path, held.gate());
        store.setValue("a", QStringLiteral("first"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(held.arrived.try_acquire_for(std::chrono::seconds(10)));
        // Set while the first write is held, so it needs a second write, which the destructor must
        // also see through.
        store.setValue("a", QStringLiteral("second"));
        opener = std::thread([&] {
            // Gives the destructor time to start waiting. The final value does not depend on the
            // delay, as the second change is written in either case.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held.open.release(2);
        });
    }
    opener.join();
    EXPECT_EQ(SettingsStore(path).textValue("a"), QStringLiteral("second"));
}

TEST(SettingsStore, ReportsAFailedWriteAtSynchronizeAndTriesAgainLater) {
    QTemporaryDir dir;
    // A file where the folder should be makes every write fail until it is gone.
    const QString blocker = dir.filePath(QStringLiteral("config"));
    writeFile(blocker, "x");
    const QString path = blocker + QStringLiteral("/settings.json");
    SettingsStore store(path);

    store.setValue("a", true);
    QCoreApplication::processEvents();  // its background write fails
    EXPECT_FALSE(store.synchronize());
    // Asking again must not turn the failure into a success: the change still counts as unsaved.
    EXPECT_FALSE(store.synchronize());

    ASSERT_TRUE(QFile::remove(blocker));
    // Nothing was set in between, so this succeeds only because the store kept the unsaved change
    // and can now create the folder.
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(SettingsStore(path).boolValue("a"), true);
}
