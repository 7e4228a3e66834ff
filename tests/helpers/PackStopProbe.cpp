// A pack as the packaging worker runs it, stopped (SIGSTOP) when the finished vault reaches a chosen point of
// being placed, so that the crash tests can kill it there. A test program only: the worker's placing seam is
// installed here, never in the shipped programs.
// Usage: nuvra_pack_stop_probe <folder or file>... --out <file.nv> --stop-at placing|staged [--named-staging]
//        --named-staging: stage a copy across file systems under a journalled hidden name even where unnamed
//        files work. Packs with the cheapest key derivation and the password "şifre"; prints the vault's path.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

#include "FileService/FileService.h"
#include "Models/Argon2idParameters.h"
#include "Vault/Packaging/FinishedFileMover.h"
#include "Vault/SecureBytes.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

using nuvra::FinishedFileMover;

namespace {

std::optional<FinishedFileMover::Phase> phaseNamed(const QString& name) {
    if (name == QLatin1String("placing")) return FinishedFileMover::Phase::placing;
    if (name == QLatin1String("staged")) return FinishedFileMover::Phase::staged;
    return std::nullopt;
}

int usage() {
    std::fputs("usage: nuvra_pack_stop_probe <item>... --out <file.nv> --stop-at placing|staged [--named-staging]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    nuvra::SingleVaultPackagingRequest request;
    std::optional<FinishedFileMover::Phase> stopAt;
    nuvra::ArchiveBackgroundWorker::Configuration configuration;
    configuration.name = QStringLiteral("packaging");
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QLatin1String("--out") && !arguments.isEmpty()) {
            request.destinationURL = QFileInfo(arguments.takeFirst()).absoluteFilePath();
        } else if (argument == QLatin1String("--stop-at") && !arguments.isEmpty()) {
            stopAt = phaseNamed(arguments.takeFirst());
            if (!stopAt) return usage();
        } else if (argument == QLatin1String("--named-staging")) {
            configuration.finishedFileMoves.unnamedStaging = false;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            request.roots << QFileInfo(argument).absoluteFilePath();
        }
    }
    if (request.roots.isEmpty() || request.destinationURL.isEmpty() || !stopAt) return usage();
    configuration.finishedFileMoves.reached = [chosen = *stopAt](FinishedFileMover::Phase phase) {
        if (phase == chosen) std::raise(SIGSTOP);
    };
    request.password = nuvra::SecureBytes::copyOf(QByteArrayView("şifre"));
    request.argon2idParameters = nuvra::Argon2idParameters::cheapest();

    // As a launch does: what ended runs left goes before anything else is made.
    nuvra::FileService::sweepAtLaunch();
    try {
        nuvra::ArchiveBackgroundWorker worker(std::move(configuration));
        const QString vault =
            worker.run(nuvra::CancellationToken(), [&] { return worker.packageSingleVault(request); }).result();
        std::printf("%s\n", QFile::encodeName(vault).constData());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
