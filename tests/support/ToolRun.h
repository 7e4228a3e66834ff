#pragma once

// Runs an outside program (an oracle or a fixture maker) to its end with the arguments as given, no shell.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace nuvra::test {

struct ToolRun {
    int exitCode = -1;  // -1 when it could not start, crashed or ran past five minutes
    QByteArray output;  // standard output only
};

inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(30'000) || !process.waitForFinished(300'000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    return run;
}

}  // namespace nuvra::test
