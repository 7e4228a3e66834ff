/*
 * Turns a reading command's arguments into a request, runs the command's body on a background
 * worker and reports the outcome as one line of JSON. A command enters through one of the two
 * runReadCommand overloads: the first parses and reads the passwords, then hands over to the
 * second, which runs the body, waits and prints. The report is the shared state: it starts with
 * the command name, the body adds its results, and reportFailure adds the error to whatever is
 * already there. The remaining functions serve the bodies, by supplying the decrypted archive of
 * an opened vault and by turning the opening and its timings into JSON.
 */
#include "ReadCommandSupport.h"

#include <QCommandLineParser>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <map>

#include "Core/CancellationToken.h"
#include "Core/EnumTraits.h"
#include "Core/FailedItem.h"
#include "Core/JsonCodec.h"
#include "Core/SystemError.h"
#include "Engine/OpenVault/OpenVaultController.h"
#include "Engine/Operations/FailureMessages.h"
#include "FileService/FileService.h"
#include "FileService/Temporary/OverwriteHandOff.h"
#include "Interruption.h"
#include "Models/ArchiveError.h"
#include "PasswordInput.h"
#include "PeakMemory.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra::bench {

namespace {

// The fallback applies only when the option is absent. A value that is given but is not a decimal
// number of zero or more, such as "abc", "" or "-1", is a usage error. Whether the descriptor is
// open shows later, when it is read.
int descriptorOption(const QCommandLineParser& parser, const QString& name, int fallback) {
    if (!parser.isSet(name)) return fallback;
    bool ok = false;
    const int fd = parser.value(name).toInt(&ok);
    if (!ok || fd < 0) throw ReadUsageError("--" + name.toStdString() + " needs a file descriptor number");
    return fd;
}

// The case names of ArchiveError, for scripts and tests that read the report.
const char* caseName(const ArchiveError& error) {
    // The order must follow ArchiveError::position(), which is the index used below. One name too
    // many does not compile, but one too few leaves a null pointer at the end of the array, so a
    // new case needs its name here at the matching place.
    static constexpr const char* kNames[ArchiveError::caseCount] = {"invalidFormat",
                                                                    "failedSerialization",
                                                                    "failedDeserialization",
                                                                    "passwordRequired",
                                                                    "invalidArchiveState",
                                                                    "pathTraversalDetected",
                                                                    "accessDenied",
                                                                    "keyfileInvalid",
                                                                    "unsupportedCompression",
                                                                    "invalidHeader",
                                                                    "duplicateEntryFailure",
                                                                    "expiredArchive",
                                                                    "insufficientDiskSpace",
                                                                    "archiveCreationLimitExceeded",
                                                                    "invalidPasswordConfiguration",
                                                                    "extractionLimitExceeded",
                                                                    "previewTooLarge",
                                                                    "invalidArchiveEntry",
                                                                    "unsupportedArchiveContent",
                                                                    "unsupportedArchiveFormatVersion",
                                                                    "zipWriterInvariantFailed",
                                                                    "processTerminated",
                                                                    "missingSourceFile",
                                                                    "metadataSanitizationFailed",
                                                                    "outputReplacementFailed",
                                                                    "cancelled"};
    return kNames[error.position()];
}

// The typed errors are tried first because they carry more than what() gives; anything else falls
// through to what().
std::string describe(const std::exception& error) {
    if (const auto* archive = dynamic_cast<const ArchiveError*>(&error))
        return archive->errorDescription().toStdString();
    // A domain "D", code 2 and text "gone" become "D 2: gone".
    if (const auto* system = dynamic_cast<const SystemError*>(&error))
        return (system->domain() + QLatin1Char(' ') + QString::number(system->code()) + QLatin1String(": ") +
                system->text())
            .toStdString();
    return error.what();
}

// The context phrase of the application's operation that a command runs, which steers the failure texts.
QString failureContext(const Json& report) {
    // Keyed by the report's "command" value, so a renamed command needs its key changed here too.
    // Commands without an entry, such as "open", get the phrase for opening a vault.
    static const std::map<std::string, const char*> kContexts{
        {"health", "kasa sağlık kontrolü yapılırken"},
        {"export", "kasa dışa aktarılırken"},
        {"export-item", "öğe dışa aktarılırken"},
        {"preview", OpenVaultController::previewFailureContext},
    };
    // value() falls back to "" when the report has no "command" yet, which also ends in the
    // opening phrase. The phrases hold Turkish letters, hence fromUtf8.
    const auto found = kContexts.find(report.value("command", ""));
    return QString::fromUtf8(found == kContexts.end() ? "kasa açılırken" : found->second);
}

}  // namespace

// The arguments are counted before any password is read, so a wrong call does not consume a line
// of the input.
ReadRequest parseReadRequest(const QString& command, const QStringList& arguments, int folders) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens a vault through the worker as the application does. The password is read from the "
                       "first line of standard input or --password-fd (an empty line: the key file alone); with "
                       "--hidden the hidden password follows on the next line or comes from --hidden-password-fd "
                       "and is the one that opens the vault."));
    parser.addPositionalArgument(QStringLiteral("vault"), QStringLiteral("The vault file."),
                                 QStringLiteral("<file.nv>"));
    if (folders > 0)
        parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the items are written."),
                                     QStringLiteral("<folder>"));
    parser.addOptions({
        {QStringLiteral("keyfile"), QStringLiteral("Key file joined to the main password."), QStringLiteral("file")},
        {QStringLiteral("password-fd"), QStringLiteral("Descriptor to read the password from (default 0)."),
         QStringLiteral("fd")},
        {QStringLiteral("hidden"), QStringLiteral("Open the hidden volume with the hidden password.")},
        {QStringLiteral("hidden-password-fd"),
         QStringLiteral("Descriptor of the hidden password (default: the next line of --password-fd)."),
         QStringLiteral("fd")},
    });
    parser.addHelpOption();
    // The parser takes the first element as the program name and skips it, so the command is put
    // in front. process() ends the whole process itself on --help or an unknown option; those
    // cases never reach the callers as a ReadUsageError.
    parser.process(QStringList{QStringLiteral("nuvra-bench ") + command} + arguments);
    const QStringList positional = parser.positionalArguments();
    // The count must match exactly: with folders = 1, two arguments pass, while one or three are
    // refused.
    if (positional.size() != 1 + folders)
        throw ReadUsageError(folders > 0 ? "expected <file.nv> <folder>" : "expected <file.nv>");

    ReadRequest request;
    request.vault = positional[0];
    if (folders > 0) request.folder = positional[1];
    // Without the option the key file stays nullopt, which keeps "no key file" apart from an empty
    // path.
    if (parser.isSet(QStringLiteral("keyfile"))) request.keyfile = parser.value(QStringLiteral("keyfile"));
    const int passwordFd = descriptorOption(parser, QStringLiteral("password-fd"), 0);
    // This line is read even with --hidden, where its content is then replaced. When both
    // passwords share a descriptor, skipping it would make the main password be taken for the
    // hidden one.
    request.password = PasswordInput(passwordFd).readLine();
    if (parser.isSet(QStringLiteral("hidden"))) {
        const int hiddenFd = descriptorOption(parser, QStringLiteral("hidden-password-fd"), passwordFd);
        request.password = PasswordInput(hiddenFd).readLine();
        // An empty main password is accepted, since a key file may stand alone, but an empty
        // hidden one is refused.
        if (request.password.isEmpty()) throw ReadUsageError("--hidden needs a hidden password");
    }
    return request;
}

// Failures before the worker starts are reported here: bad usage gives 2, and other errors, such
// as an unreadable password descriptor, take their status from reportFailure.
int runReadCommand(
    const QString& command, const QStringList& arguments, int folders,
    const std::function<void(ArchiveBackgroundWorker& worker, ReadRequest& request, Json& report)>& body) {
    // The command name goes in first because failureContext looks it up when an error text is
    // built.
    Json report{{"command", command.toStdString()}};
    ReadRequest request;
    try {
        request = parseReadRequest(command, arguments, folders);
    } catch (const ReadUsageError& error) {
        report["error"] = error.what();
        std::fprintf(stderr, "%s\n", report.dump().c_str());
        return 2;
    } catch (const std::exception& error) {
        return reportFailure(report, error);
    }
    return runReadCommand(command, std::move(request), std::move(report), body);
}

// The report is taken by value. With `print` false a successful run therefore hands nothing back
// through it, and a body whose results are needed must store them elsewhere.
int runReadCommand(const QString& command, ReadRequest request, Json report,
                   const std::function<void(ArchiveBackgroundWorker& worker, ReadRequest& request, Json& report)>& body,
                   bool print, std::optional<Json>* failure) {
    (void)command;
    try {
        report["vault"] = request.vault.toStdString();
        ArchiveBackgroundWorker worker(QStringLiteral("reading"));
        CancellationToken token;
        Interruption::watch();
        // The body works on this function's locals by reference, so this thread must leave the
        // request and the report alone, and must not return, until the future has finished.
        QFuture<bool> future = worker.run(token, [&] {
            body(worker, request, report);
            return true;
        });
        // A signal only asks for cancellation; the loop keeps waiting until the body has really
        // ended. The flag is polled every 5 ms, and cancel() may be called again on each round.
        while (!future.isFinished()) {
            if (Interruption::requested()) token.cancel();
            QThread::msleep(5);
        }
        // Rethrows what the body threw. Without this call a failed or cancelled body would be
        // reported as a success with status 0.
        future.result();
        // This is the high-water mark of the whole process, so a second command run in the same
        // process also shows the peak of the first.
        report["peakRSSKiB"] = peakResidentKiB();
        if (print) std::printf("%s\n", report.dump().c_str());
        return 0;
    } catch (const std::exception& error) {
        // reportFailure must come first, as it writes the error into the report that is then
        // copied out. On success `failure` is left untouched.
        const int status = reportFailure(report, error, print);
        if (failure) *failure = report;
        return status;
    }
}

void printNotice(const QString& text) {
    // dump() without an indent escapes line breaks inside the text, so the notice stays on one
    // line.
    std::fprintf(stderr, "%s\n", Json{{"notice", text.toStdString()}}.dump().c_str());
}

void tellUnstartedFinisher() {
    if (const std::optional<QString> program = takeUnstartedOverwriteFinisher())
        printNotice(unstartedOverwriteFinisherNotice(*program));
}

// The error's dynamic type picks the status: 2 for usage, 130 for TaskCancelled, 1 for the rest.
// The general branch has to stay last, since it accepts every exception.
int reportFailure(Json& report, const std::exception& error, bool print) {
    int status = 1;
    if (dynamic_cast<const ReadUsageError*>(&error)) {
        report["error"] = error.what();
        status = 2;
    } else if (dynamic_cast<const TaskCancelled*>(&error)) {
        report["error"] = FailureMessages::userMessage(error, failureContext(report)).toStdString();
        report["errorCase"] = "cancelled";
        status = 130;
    } else {
        // The text the application shows for this failure, the error itself as detail.
        report["error"] = FailureMessages::userMessage(error, failureContext(report)).toStdString();
        report["detail"] = describe(error);
        if (const auto* archive = dynamic_cast<const ArchiveError*>(&error)) report["errorCase"] = caseName(*archive);
        // The item at fault (a key file that is gone), as the pack command names it.
        if (const std::optional<QString> item = failedItemPath(error)) report["path"] = item->toStdString();
    }
    if (print) std::fprintf(stderr, "%s\n", report.dump().c_str());
    return status;
}

// The archive comes from one of three sources, cheapest first: the file the opening already wrote,
// a decryption with the keys it handed over, or one that starts from the password and key file
// again.
QString decryptedVolume(ArchiveBackgroundWorker& worker, const ReadRequest& request,
                        const BackgroundPreviewResult& opened, const std::optional<OpenedMainKeys>& mainKeys,
                        VaultReadStatistics& statistics) {
    if (opened.decryptedArchiveURL) return *opened.decryptedArchiveURL;
    const QString archive =
        FileService::temporaryFileURL(QStringLiteral("preview-materialized"), QStringLiteral("zip"));
    try {
        if (mainKeys) {
            worker.decryptMainVolume(request.vault, *mainKeys, archive, &statistics);
        } else {
            worker.decryptMainVolume(request.vault, request.password, request.keyfile, archive, &statistics);
        }
    } catch (...) {
        // A failed or cancelled decryption may leave part of the plain archive on disk, and the
        // caller never learns its path, so it is removed here before the original error goes on.
        FileService::securelyRemoveItem(archive);
        throw;
    }
    return archive;
}

// Json keeps insertion order, so the keys print in the order set here. The hint and the metadata
// are left out when the vault has none, rather than written as null.
Json summaryOf(const BackgroundPreviewResult& opened) {
    Json summary;
    // The hidden volume is tested first, so it reports "hidden" even when the opening also left a
    // decrypted archive.
    summary["road"] = opened.isHiddenVolume ? "hidden" : opened.decryptedArchiveURL ? "decryption" : "catalog";
    summary["isHiddenVolume"] = opened.isHiddenVolume;
    summary["formatVersion"] = opened.formatVersion;
    summary["compression"] = rawValue(opened.compression).toStdString();
    if (opened.hint) summary["hint"] = opened.hint->toStdString();
    if (opened.metadata) summary["metadata"] = json::encode(*opened.metadata);
    // Only the length is reported, which keeps the notes' text out of the output.
    summary["secureNotesLength"] = opened.secureNotes.size();
    qint64 files = 0, folders = 0, bytes = 0;
    Json entries = Json::array();
    // Folders are listed and counted but add nothing to the total: one folder with files of 10 and
    // 20 bytes gives files 2, folders 1, totalSize 30 and three entries.
    for (const ArchiveEntryManifest& entry : opened.manifest.entries) {
        (entry.isDirectory ? folders : files) += 1;
        if (!entry.isDirectory) bytes += entry.size;
        entries.push_back(Json{{"path", entry.path.toStdString()},
                               {"isDirectory", entry.isDirectory},
                               {"size", entry.size},
                               {"hash", entry.hash.toStdString()}});
    }
    summary["files"] = files;
    summary["folders"] = folders;
    summary["totalSize"] = bytes;
    summary["entries"] = std::move(entries);
    return summary;
}

// The values are in seconds, one key per phase, taken from the statistics object that the reading
// calls, such as decryptedVolume, were given to fill.
Json secondsOf(const VaultReadStatistics& statistics) {
    return Json{
        {"locate", statistics.locateSeconds},   {"keyDerivation", statistics.keyDerivationSeconds},
        {"mac", statistics.macSeconds},         {"decryption", statistics.decryptionSeconds},
        {"writing", statistics.writingSeconds}, {"catalog", statistics.catalogSeconds},
    };
}

}  // namespace nuvra::bench
