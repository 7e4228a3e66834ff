// What the built `nuvra-bench` writes is its messages: a command that succeeds and one that fails leave no line
// of the engine's log (an ordinary event, a failure the report already names) on its error output, where a
// script reads the report.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <string>

#include "NuvraBenchMessagesFixture.h"

namespace nuvra {
namespace {

using testsupport::MessagesRun;

class NuvraBenchOutputTest : public testsupport::NuvraBenchMessagesFixture {};

TEST_F(NuvraBenchOutputTest, TheErrorOutputHoldsNoLogLine) {
    const QString vault = packed();
    // A temporary base that others may look into: the engine refuses to pack there, after its flow began.
    const QString shared = scratch() + "/paylaşılan";
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    struct Case {
        const char* name;
        QStringList arguments;
        QHash<QString, QString> variables;
        int exitCode;
    };
    const Case cases[] = {
        {"a health check", {"health", vault}, {}, 0},
        {"an opening", {"open", vault}, {}, 0},
        {"a creation and its check", {"create", scratch() + "/src/Kasa", "--out", scratch() + "/yeni.nv"}, {}, 0},
        {"a failed creation",
         {"create", scratch() + "/src/Kasa", "--out", scratch() + "/olmayacak.nv", "--verify", "none"},
         {{"NUVRA_TEMP_BASE", shared}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MessagesRun run = bench(c.arguments, c.variables);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // Its reports and notices, each a JSON object on a line of its own: no log line among them.
        for (const QByteArray& line : run.err.split('\n'))
            EXPECT_TRUE(line.isEmpty() || line.startsWith('{')) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace nuvra
