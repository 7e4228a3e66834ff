/*
 * Runs a metadata audit of the given files and folders on a background worker and prints one line
 * of JSON, on standard output for a finished audit and on standard error for a usage mistake or an
 * ordinary failure. The arguments are checked first, so the worker is built only for a usable
 * request. The audit then runs as a task while the calling thread polls its future and turns a
 * stop request into a cancelled token. What the future holds, a report or an exception, decides
 * the output and the exit status.
 */
#include "AuditCommand.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Core/CancellationToken.h"
#include "Core/EnumTraits.h"
#include "Core/FailedItem.h"
#include "Engine/Operations/FailureMessages.h"
#include "Interruption.h"
#include "MetadataModeArgument.h"
#include "Models/MetadataAuditReport.h"
#include "ReadCommandSupport.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra::bench {

namespace {

using Json = nlohmann::ordered_json;

// The context phrase of the audit, which steers the failure texts.
const QString kAuditContext = QStringLiteral("üst veri denetlenirken");

}  // namespace

int runAuditCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Audits the metadata of files and folders as the vault creation does and prints the report "
                       "as JSON."));
    parser.addPositionalArgument(QStringLiteral("item"), QStringLiteral("Files and folders to audit."),
                                 QStringLiteral("<item>..."));
    parser.addOption({QStringLiteral("metadata-protection"),
                      QStringLiteral("Kapalı, Dengeli or Maksimum (or disabled, standard, aggressive; default "
                                     "Dengeli)."),
                      QStringLiteral("mode"), QStringLiteral("Dengeli")});
    parser.addHelpOption();

    Json report{{"command", "audit"}};
    // parse() returns false on a bad option where process() would end the program, so the mistake
    // can be reported as JSON with status 2. The prepended entry stands in for the program name,
    // which the parser skips.
    if (!parser.parse(QStringList{QStringLiteral("nuvra-bench audit")} + arguments) ||
        parser.positionalArguments().isEmpty()) {
        report["error"] = parser.errorText().isEmpty() ? "nothing to audit" : parser.errorText().toStdString();
        std::fprintf(stderr, "%s\n", report.dump().c_str());
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    const auto mode = metadataModeFromArgument(parser.value(QStringLiteral("metadata-protection")));
    if (!mode) {
        report["error"] = "unknown metadata protection mode";
        std::fprintf(stderr, "%s\n", report.dump().c_str());
        return 2;
    }
    QStringList roots;
    for (const QString& item : parser.positionalArguments()) roots << QFileInfo(item).absoluteFilePath();

    ArchiveBackgroundWorker worker(QStringLiteral("general"));
    if (*mode != MetadataProtectionMode::disabled) worker.prepareMetadataReading();
    CancellationToken token;
    Interruption::watch();
    QElapsedTimer timer;
    timer.start();
    // The task uses worker, roots and mode by reference, so this function must not leave their
    // scope before the future has finished.
    QFuture<MetadataAuditReport> future = worker.run(token, [&] { return worker.auditMetadata(roots, *mode); });
    while (!future.isFinished()) {
        // Cancelling only asks the task to stop. The loop still waits for its end, and an audit
        // that completes anyway is reported as a success.
        if (Interruption::requested()) token.cancel();
        QThread::msleep(5);
    }
    try {
        const MetadataAuditReport audit = future.result();
        // The clock started after prepareMetadataReading(), so that preparation is not counted.
        // 1,500,000,000 ns are reported as 1.5.
        report["seconds"] = double(timer.nsecsElapsed()) / 1e9;
        report["report"] = audit.toJson();
        const QString notices = readerNotices(audit.unstartedReader, audit.readUnfenced);
        if (!notices.isEmpty()) report["notice"] = notices.toStdString();
        std::printf("%s\n", report.dump().c_str());
        return 0;
    } catch (const TaskCancelled& cancelled) {
        // Handled apart from the general failures below, so that a stop does not end with their
        // status 1.
        return reportFailure(report, cancelled);
    } catch (const std::exception& error) {
        report["error"] = FailureMessages::userMessage(error, kAuditContext).toStdString();
        const std::optional<QString> item = failedItemPath(error);
        if (item) report["path"] = item->toStdString();
        std::fprintf(stderr, "%s\n", report.dump().c_str());
        return 1;
    }
}

}  // namespace nuvra::bench
