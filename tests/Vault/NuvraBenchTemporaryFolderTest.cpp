// The built `nuvra-bench` keeps the engine's settings of each run in a throwaway folder in the system's
// temporary folder (TMPDIR). When none can be made there, every command that needs one names that folder and
// what is wrong with it, and how to move it: never a crash, nor a settings folder of its own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "NuvraBenchMessagesFixture.h"

namespace nuvra {
namespace {

using testsupport::MessagesRun;

class NuvraBenchTemporaryFolderTest : public testsupport::NuvraBenchMessagesFixture {};

TEST_F(NuvraBenchTemporaryFolderTest, AnUnusableSystemTemporaryFolderIsNamed) {
    const QString vault = packed();
    writeFile(scratch() + "/dosya", "dolu");
    const QString readOnly = scratch() + "/salt-okunur";
    const bool mounted = mountSmallDisk(readOnly, true);
    struct Case {
        const char* name;
        QString folder;
        const char* reason;
    };
    std::vector<Case> cases{
        {"a file", scratch() + "/dosya", "Geçici klasörün yerinde veya yolunda bir dosya var."},
        {"below a file", scratch() + "/dosya/alt", "Geçici klasörün yerinde veya yolunda bir dosya var."},
        {"missing", scratch() + "/yok", "Geçici klasör yok."},
        // There, but the kernel's: no new name is made in them.
        {"the kernel's process folder", "/proc", "Geçici klasöre yazma izni yok."},
        {"a process's descriptors", "/proc/self/fd", "Geçici klasöre yazma izni yok."},
    };
    if (mounted)
        cases.push_back({"a read-only disk", readOnly, "Geçici klasör salt okunur bir diskte; oraya yazılamıyor."});
    const QString out = scratch() + "/çıktı";
    const QList<QStringList> commands{
        {"open", vault},
        {"health", vault},
        {"export", vault, out},
        {"export-item", vault, out, "Kasa/a.txt"},
        {"preview", vault, "Kasa/a.txt"},
        {"create", scratch() + "/src/Kasa", "--out", scratch() + "/yeni.nv", "--verify", "none"},
    };
    for (const Case& c : cases) {
        for (const QStringList& arguments : commands) {
            SCOPED_TRACE(std::string(c.name) + ", " + arguments.first().toStdString());
            const MessagesRun run = bench(arguments, {{"TMPDIR", c.folder}});
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            const nlohmann::json report = run.errorReport();
            ASSERT_TRUE(report.is_object()) << "no report: " << run.err.toStdString();
            EXPECT_EQ(report.value("error", ""),
                      testsupport::namedMessage(
                          c.reason, c.folder,
                          "Sistemin geçici klasörünü (TMPDIR) yazılabilir bir klasöre ayarlayıp yeniden deneyin."))
                << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(scratch() + "/yeni.nv"));
            EXPECT_FALSE(QFileInfo::exists(out + "/a.txt"));
            EXPECT_EQ(rootEntries(), QStringList());
        }
    }
}

}  // namespace
}  // namespace nuvra
