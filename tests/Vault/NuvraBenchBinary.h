#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace nuvra::testsupport {

// The command-line tool the vault tests drive, from the build tree beside the test program.
inline QString nuvraBenchBinary() {
    return QCoreApplication::applicationDirPath() + "/../bench/nuvra-bench/nuvra-bench";
}

// Pack's option for the lowest Argon2id cost a vault may have. Tests that do not check the cost pack with it:
// the vault's header records it, so every reader derives at that cost too.
inline QStringList cheapestArgon2() { return {QStringLiteral("--argon2"), QStringLiteral("cheapest")}; }

// Starts the tool and hands it the password on its standard input, which it then closes. The write is waited
// for: callers that only poll the process run no event loop that would send it.
inline bool startNuvraBenchWithPassword(QProcess& process, const QStringList& arguments) {
    process.start(nuvraBenchBinary(), arguments);
    if (!process.waitForStarted()) return false;
    process.write("şifre\n");
    const bool written = process.waitForBytesWritten(30'000);
    process.closeWriteChannel();
    return written;
}

// The system's environment in Turkish (the interface's own texts) with the settings of `configHome`, not the
// user's.
inline QProcessEnvironment turkishEnvironment(const QString& configHome) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", configHome);
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    environment.insert("LANGUAGE", "tr_TR");
    environment.insert("LANG", "tr_TR.UTF-8");
    return environment;
}

}  // namespace nuvra::testsupport
