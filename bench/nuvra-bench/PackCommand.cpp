/*
 * Turns command-line options into one packaging request, runs it on a background worker and
 * reports the outcome as one JSON object. The small parsers either throw a usage error or return
 * nullopt, which the command turns into one, so bad options are refused before the worker exists.
 * Passwords are read late, once the other options have been accepted. While the worker runs, the
 * calling thread polls for a signal or a deadline and passes either on through the cancellation
 * token. Request and statistics are shared with the worker by reference and are touched again only
 * after it has finished.
 */
#include "PackCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "Core/CancellationToken.h"
#include "Core/EnumTraits.h"
#include "Core/FailedItem.h"
#include "Core/Localization.h"
#include "Core/SystemError.h"
#include "Engine/Operations/FailureMessages.h"
#include "Interruption.h"
#include "MetadataModeArgument.h"
#include "Models/ArchiveError.h"
#include "Models/Argon2idParameters.h"
#include "Models/Argon2idSecurityMode.h"
#include "Models/MetadataAuditReport.h"
#include "Models/VaultExpiry.h"
#include "PasswordInput.h"
#include "PeakMemory.h"
#include "ReadCommandSupport.h"
#include "Vault/Worker/ArchiveBackgroundWorker.h"

namespace nuvra::bench {

namespace {

using Json = nlohmann::ordered_json;

// Marks a mistake in the arguments, which ends with status 2, apart from a failed packaging, which
// ends with 1. It is a std::exception too, so its handler has to stand before the general one.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A user's Argon2id mode as the application sets it, or "cheapest": the lowest cost the format accepts, for
// runs that time or test everything but the key derivation. Readers take the cost from the header either way.
std::optional<Argon2idParameters> argon2FromArgument(const QString& text) {
    if (text == QLatin1String("cheapest")) return Argon2idParameters::cheapest();
    // An unknown word gives nullopt, which the caller reports as a usage error; no default is put
    // in its place.
    if (const auto mode = argon2idSecurityModeFromRawValue(text)) return Argon2idParameters::forNewVault(*mode);
    return std::nullopt;
}

// Accepts the enum's own raw values first, then the English words. The option's default, "normal",
// takes this same route.
std::optional<CompressionLevel> compressionFromArgument(const QString& text) {
    if (auto level = enumFromRawValue<CompressionLevel>(text)) return level;
    if (text == QLatin1String("fast")) return CompressionLevel::fast;
    if (text == QLatin1String("normal")) return CompressionLevel::normal;
    if (text == QLatin1String("max")) return CompressionLevel::max;
    return std::nullopt;
}

// The notes file's text. Only a regular file: a FIFO or a device would block or never end.
QString readTextFile(const QString& path) {
    // O_NONBLOCK lets the open return at once even for a FIFO without a writer, so the type check
    // below is reached. The check uses the descriptor and not the path, so the file examined is
    // the file that is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw UsageError("cannot read " + path.toStdString());
    QFile file;
    struct stat status {};
    // Until QFile has taken the descriptor over, it belongs to this function, so each failing
    // branch closes it before throwing.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw UsageError(path.toStdString() + " is not a regular file");
    }
    // With AutoCloseHandle, a successful open hands the descriptor to the QFile, which closes it
    // when the function returns.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw UsageError("cannot read " + path.toStdString());
    }
    // Bytes that aren't valid UTF-8 become replacement characters; they don't raise an error.
    return QString::fromUtf8(file.readAll());
}

// Seconds after which to cancel: a finite number, zero or more.
double secondsArgument(const QString& text) {
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        throw UsageError("--cancel-after needs a number of seconds, zero or more");
    // The cap gives 1e12 * 1000 = 1e15 milliseconds, well within a qint64, while an uncapped 1e300
    // could not be converted.
    return std::min(seconds, 1e12);  // beyond any run, and still a valid deadline in milliseconds
}

// An absent option gives the fallback without further checks. A given one must be a decimal number
// that fits an int and isn't negative; whether the descriptor is open is not tested here.
int descriptorArgument(const QCommandLineParser& parser, const QString& name, int fallback) {
    if (!parser.isSet(name)) return fallback;
    bool ok = false;
    const int fd = parser.value(name).toInt(&ok);
    if (!ok || fd < 0) throw UsageError("--" + name.toStdString() + " needs a file descriptor number");
    return fd;
}

// The context phrase of this operation, which steers the failure texts.
const QString kPackagingContext = QStringLiteral("kasa oluşturulurken");
// The option that packs what the maximum metadata protection refuses, as its refusal advises.
const QString kBalancedModeOption = QStringLiteral("--metadata-protection Dengeli");

// The error as it is, for the log-like "detail" field: domain and code as well as the text.
std::string describeWithPosition(const std::exception& error) {
    // The concrete types are tried in turn, and any other exception falls back to what(). An
    // archive error at position 3 reads "ArchiveError 3: " followed by its description.
    if (const auto* archive = dynamic_cast<const ArchiveError*>(&error))
        return (QStringLiteral("ArchiveError %1: ").arg(archive->position()) + archive->errorDescription())
            .toStdString();
    // Gives the domain, a space, the code, a colon and the text, so the numeric code stays visible
    // beside the system's wording.
    if (const auto* system = dynamic_cast<const SystemError*>(&error))
        return (system->domain() + QLatin1Char(' ') + QString::number(system->code()) + QLatin1String(": ") +
                system->text())
            .toStdString();
    return error.what();
}

}  // namespace

// Returns 0 with the report on standard output, 2 for a usage error and 1 for a failed packaging,
// both of these with their JSON on standard error. A cancellation takes its status from
// reportFailure.
int runPackCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes one vault through the packaging worker and prints its timings as JSON. The password "
                       "(then, with --hidden, the hidden password) is read line by line from standard input or "
                       "--password-fd."));
    parser.addPositionalArgument(QStringLiteral("item"), QStringLiteral("Files and folders of the main volume."),
                                 QStringLiteral("<item>..."));
    // Options with a value name take a value; strip-metadata has none and is a plain switch. The
    // defaults of compression and argon2 are what value() returns when the option is absent, so
    // their parsers need no case for an empty text.
    const QList<QCommandLineOption> options{
        {QStringLiteral("out"), QStringLiteral("The vault file to write."), QStringLiteral("file.nv")},
        {QStringLiteral("compression"), QStringLiteral("fast, normal or max (default normal)."),
         QStringLiteral("level"), QStringLiteral("normal")},
        {QStringLiteral("argon2"),
         QStringLiteral("standard, high, maximum (default standard) or cheapest, the lowest cost a "
                        "vault may have (for tests and timings of the other phases)."),
         QStringLiteral("mode"), QStringLiteral("standard")},
        {QStringLiteral("keyfile"), QStringLiteral("Key file joined to the main password."), QStringLiteral("file")},
        {QStringLiteral("hint"), QStringLiteral("Clear-text password hint."), QStringLiteral("text")},
        {QStringLiteral("notes-file"), QStringLiteral("UTF-8 file whose text becomes the secure notes."),
         QStringLiteral("file")},
        {QStringLiteral("carrier"), QStringLiteral("Picture placed in front of the vault."), QStringLiteral("image")},
        {QStringLiteral("expires"), QStringLiteral("Expiry date, ISO 8601."), QStringLiteral("date")},
        {QStringLiteral("hidden"), QStringLiteral("File or folder of the hidden volume (repeatable)."),
         QStringLiteral("item")},
        {QStringLiteral("password-fd"), QStringLiteral("Descriptor to read the password from (default 0)."),
         QStringLiteral("fd")},
        {QStringLiteral("hidden-password-fd"),
         QStringLiteral("Descriptor of the hidden password (default: the next line of --password-fd)."),
         QStringLiteral("fd")},
        {QStringLiteral("strip-metadata"), QStringLiteral("Pack metadata-scrubbed copies (the mode Dengeli).")},
        {QStringLiteral("metadata-protection"),
         QStringLiteral("Kapalı, Dengeli or Maksimum (or disabled, standard, aggressive): the metadata protection "
                        "mode; overrides --strip-metadata."),
         QStringLiteral("mode")},
        {QStringLiteral("cancel-after"), QStringLiteral("Cancel after this many seconds (to test clean-up)."),
         QStringLiteral("seconds")},
    };
    parser.addOptions(options);
    parser.addHelpOption();

    Json report{{"command", "pack"}};
    try {
        // The parser takes the first element for the program's name, so one is put in front;
        // otherwise the first argument would be swallowed. An unknown option or --help ends the
        // process inside this call, without any JSON.
        parser.process(QStringList{QStringLiteral("nuvra-bench pack")} + arguments);
        // Any one source of content is enough, so a vault holding only notes or only a hidden
        // volume is accepted.
        if (parser.positionalArguments().isEmpty() && !parser.isSet(QStringLiteral("notes-file")) &&
            !parser.isSet(QStringLiteral("hidden")))
            throw UsageError("nothing to pack");
        if (!parser.isSet(QStringLiteral("out"))) throw UsageError("--out is required");

        SingleVaultPackagingRequest request;
        // Paths are made absolute here, so what the worker gets no longer depends on the current
        // directory.
        for (const QString& item : parser.positionalArguments()) request.roots << QFileInfo(item).absoluteFilePath();
        for (const QString& item : parser.values(QStringLiteral("hidden")))
            request.hiddenRoots << QFileInfo(item).absoluteFilePath();
        request.destinationURL = QFileInfo(parser.value(QStringLiteral("out"))).absoluteFilePath();

        const auto compression = compressionFromArgument(parser.value(QStringLiteral("compression")));
        if (!compression) throw UsageError("unknown compression level");
        request.compression = *compression;
        const auto argon2 = argon2FromArgument(parser.value(QStringLiteral("argon2")));
        if (!argon2) throw UsageError("unknown Argon2id mode");
        request.argon2idParameters = *argon2;

        if (parser.isSet(QStringLiteral("keyfile")))
            request.keyfileURL = QFileInfo(parser.value(QStringLiteral("keyfile"))).absoluteFilePath();
        if (parser.isSet(QStringLiteral("carrier")))
            request.carrierImageURL = QFileInfo(parser.value(QStringLiteral("carrier"))).absoluteFilePath();
        // Without the option this is an empty string, so no isSet test is needed.
        request.hint = parser.value(QStringLiteral("hint"));
        if (parser.isSet(QStringLiteral("notes-file")))
            request.notes = readTextFile(parser.value(QStringLiteral("notes-file")));
        if (parser.isSet(QStringLiteral("expires"))) {
            // A date without a time, such as 2030-01-31, means the start of that day in local
            // time.
            const QDateTime expiry = QDateTime::fromString(parser.value(QStringLiteral("expires")), Qt::ISODate);
            if (!expiry.isValid()) throw UsageError("--expires needs an ISO 8601 date");
            request.expirationDate = Date::fromDateTime(expiry);
            // Refused as the wizard refuses it, in the interface language.
            if (VaultExpiry::isInPast(*request.expirationDate, Date::now()))
                throw UsageError(localized(VaultExpiry::refusalMessage).toStdString());
        }
        // The switch only sets the starting value, and an explicit mode replaces it even when it
        // is weaker: --strip-metadata with --metadata-protection disabled ends as disabled.
        MetadataProtectionMode metadataMode = parser.isSet(QStringLiteral("strip-metadata"))
                                                  ? MetadataProtectionMode::standard
                                                  : MetadataProtectionMode::disabled;
        if (parser.isSet(QStringLiteral("metadata-protection"))) {
            const auto chosen = metadataModeFromArgument(parser.value(QStringLiteral("metadata-protection")));
            if (!chosen) throw UsageError("unknown metadata protection mode");
            metadataMode = *chosen;
        }
        // The request carries the mode as the creation flow sets it.
        request.applyMetadataProtection(metadataMode);

        std::optional<double> cancelAfter;
        if (parser.isSet(QStringLiteral("cancel-after")))
            cancelAfter = secondsArgument(parser.value(QStringLiteral("cancel-after")));

        // One reader object serves both passwords when they share a descriptor, so the second
        // readLine continues after the first. With --password-fd 3 and no --hidden-password-fd,
        // the fallback is 3 and the hidden password is the second line of descriptor 3.
        const int passwordFd = descriptorArgument(parser, QStringLiteral("password-fd"), 0);
        PasswordInput passwords(passwordFd);
        request.password = passwords.readLine();
        if (!request.hiddenRoots.isEmpty()) {
            const int hiddenFd = descriptorArgument(parser, QStringLiteral("hidden-password-fd"), passwordFd);
            request.hiddenPassword = hiddenFd == passwordFd ? passwords.readLine() : PasswordInput(hiddenFd).readLine();
            // Checked before the worker is created, so nothing has been written when it fails.
            if (request.hiddenPassword.isEmpty()) throw UsageError("a hidden volume needs a hidden password");
        }

        // Filled in before the run, so the JSON of a failed packaging shows these settings too.
        // The Argon2id mode appears as typed, the other two as raw values.
        report["compression"] = rawValue(request.compression).toStdString();
        report["argon2"] = parser.value(QStringLiteral("argon2")).toStdString();
        report["metadataProtection"] = rawValue(metadataMode).toStdString();

        ArchiveBackgroundWorker worker(QStringLiteral("packaging"));
        // Done before the task is started, and only when a mode is active that handles metadata.
        if (metadataMode != MetadataProtectionMode::disabled) worker.prepareMetadataReading();
        CancellationToken token;
        // SIGINT and SIGTERM cancel: the writer then stops at its next check and cleans up.
        Interruption::watch();
        VaultWriteStatistics statistics;
        // The lambda captures the request and the statistics by reference, so both must stay alive
        // and untouched until the future has finished.
        QFuture<QString> future = worker.run(token, [&] { return worker.packageSingleVault(request, &statistics); });

        // The time counts from just after the task was started: 2.5 gives 2500 ms, and 0 has
        // already expired at the first pass of the loop. Without the option the deadline never
        // expires.
        QDeadlineTimer deadline =
            cancelAfter ? QDeadlineTimer(qint64(*cancelAfter * 1000)) : QDeadlineTimer(QDeadlineTimer::Forever);
        // The signal handler only sets a flag, so it has to be polled. After a cancel the loop
        // still waits for the worker to end, which gives its clean-up time to finish; a vault
        // completed before the cancel took effect is reported as a success.
        while (!future.isFinished()) {
            if (Interruption::requested() || deadline.hasExpired()) token.cancel();
            QThread::msleep(10);
        }
        // Wiped only now because the worker was reading them through the reference, and before
        // result(), which rethrows the worker's exception and would skip anything placed after it.
        request.password.wipe();
        request.hiddenPassword.wipe();
        const QString vault = future.result();

        report["vault"] = vault.toStdString();
        report["files"] = statistics.fileCount;
        report["bytesIn"] = statistics.inputBytes;
        report["bytesOut"] = statistics.outputBytes;
        // Every handled file that went in with its metadata, by its path in the vault.
        Json kept = Json::array();
        for (const QString& path : statistics.keptWithMetadata) kept.push_back(path.toStdString());
        report["keptWithMetadata"] = kept;
        // Why they were kept, when no program was there to read them, and that the files were read unfenced:
        // said once, in the user's language.
        const QString notices = readerNotices(statistics.unstartedReader, statistics.readUnfenced);
        // Present only when there is something to say, whereas keptWithMetadata is always there,
        // as an empty array if need be.
        if (!notices.isEmpty()) report["notice"] = notices.toStdString();
        // These are the worker's own measurements, so the up to 10 ms this thread may sleep past
        // the end is not in them.
        report["seconds"] = Json{
            {"planning", statistics.planningSeconds},
            {"keyDerivation", statistics.keyDerivationSeconds},
            {"hiddenContainer", statistics.hiddenContainerSeconds},
            {"packing", statistics.packingSeconds},
            {"mac", statistics.macSeconds},
            {"finishing", statistics.finishingSeconds},
            {"sync", statistics.syncSeconds},
            {"total", statistics.totalSeconds},
        };
        report["peakRSSKiB"] = peakResidentKiB();
        std::printf("%s\n", report.dump().c_str());
        return 0;
    } catch (const UsageError& error) {
        report["error"] = error.what();
        std::fprintf(stderr, "%s\n", report.dump().c_str());
        return 2;
    } catch (const TaskCancelled& cancelled) {
        // Handled apart from the general case, so a requested stop isn't worded as a failed
        // packaging.
        return reportFailure(report, cancelled);
    } catch (const std::exception& error) {
        // The text a person gets for this failure while a vault is made, the error itself as detail, and
        // the item at fault on a line of its own.
        report["error"] =
            FailureMessages::commandLineMessage(error, kPackagingContext, kBalancedModeOption).toStdString();
        // Kept beside the reader's message, which is phrased for the context and may not show the
        // code.
        report["detail"] = describeWithPosition(error);
        const std::optional<QString> item = failedItemPath(error);
        if (item) report["path"] = item->toStdString();
        std::fprintf(stderr, "%s\n", report.dump().c_str());
        // JSON escapes characters such as quotes and backslashes; this line carries the path
        // unescaped, in the encoding used for file names, so a script can take it as it is.
        if (item) std::fprintf(stderr, "%s\n", QFile::encodeName(*item).constData());
        return 1;
    }
}

}  // namespace nuvra::bench
