/*
 * Creates one vault, or one per item in batch mode, by driving the engine's own creation flow
 * without a window, and prints the result and its timings as JSON. The arguments and passwords are
 * read first; then a private settings store is filled and an engine built on it. The staged items
 * and their sizes are put straight into the creation controller, which must have them before the
 * packaging coroutine starts. The flow is awaited, then the background verifications, and only
 * after the engine has settled are its history and performance figures read for the report.
 */
#include "CreateCommand.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Core/CancellationToken.h"
#include "Core/EnumTraits.h"
#include "Core/SettingsStore.h"
#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/VaultCreationRules.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/OperationController.h"
#include "Interruption.h"
#include "Models/Argon2idSecurityMode.h"
#include "PasswordInput.h"
#include "ReadCommandSupport.h"
#include "ScratchFolder.h"
#include "ToolEngine.h"
#include "support/EngineStateTestPeer.h"

namespace nuvra::bench {

namespace {

using Json = nlohmann::ordered_json;

// Marks a mistake in the arguments, which ends with status 2 instead of the 1 of other failures.
// It derives from std::runtime_error, so its handler has to stand before the one for
// std::exception.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The settings-store word of each verification choice; "none" turns automatic verification off.
std::optional<QString> verificationModeWord(const QString& choice) {
    // There are two kinds of "nothing" here: std::nullopt is an unknown choice and becomes a usage
    // error, while "none" is a valid choice that carries an empty word, for which the caller
    // stores no mode.
    if (choice == QLatin1String("inline")) return QStringLiteral("İşlem içinde");
    if (choice == QLatin1String("background")) return QStringLiteral("Arka planda");
    if (choice == QLatin1String("none")) return QString();
    return std::nullopt;
}

// Waits, serving the event loop, until `done` holds.
template <typename Predicate>
void serveUntil(Predicate done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace

// Returns 0 once the vault is made, 1 on a failure and 2 on a usage error; after a stop request
// the status is the one reportFailure() gives.
int runCreateCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a vault (or, with --batch, one vault per item) through the engine's creation flow "
                       "and its verification, and prints the times as JSON. The password (then, with --hidden, "
                       "the hidden password) is read line by line from standard input or --password-fd."));
    parser.addPositionalArgument(QStringLiteral("item"), QStringLiteral("Files and folders to stage."),
                                 QStringLiteral("<item>..."));
    parser.addOptions({
        {QStringLiteral("out"), QStringLiteral("The vault file to create."), QStringLiteral("file.nv")},
        {QStringLiteral("batch"), QStringLiteral("Create one vault per item in this folder."),
         QStringLiteral("folder")},
        {QStringLiteral("verify"), QStringLiteral("inline, background or none (default inline)."),
         QStringLiteral("when"), QStringLiteral("inline")},
        {QStringLiteral("argon2"), QStringLiteral("standard, high or maximum (default standard)."),
         QStringLiteral("mode"), QStringLiteral("standard")},
        {QStringLiteral("compression"), QStringLiteral("Hızlı, Normal or Maksimum (default Normal)."),
         QStringLiteral("level"), QStringLiteral("Normal")},
        {QStringLiteral("hidden"), QStringLiteral("File or folder of the hidden volume (repeatable)."),
         QStringLiteral("item")},
        {QStringLiteral("password-fd"), QStringLiteral("Descriptor to read the passwords from (default 0)."),
         QStringLiteral("fd"), QStringLiteral("0")},
    });
    parser.addHelpOption();

    Json report{{"command", "create"}};
    try {
        // process() answers --help and unknown options itself by ending the program, so the
        // handlers below see only the mistakes that are checked by hand.
        parser.process(QStringList{QStringLiteral("nuvra-bench create")} + arguments);
        const bool isBatch = parser.isSet(QStringLiteral("batch"));
        // The usage checks all come before the passwords are read and the engine is built, so a
        // rejected command has consumed no input and created nothing.
        if (parser.positionalArguments().isEmpty()) throw UsageError("nothing to stage");
        // Equal values mean that both options or neither were given. With --batch alone the test
        // is true == false, and the run goes on.
        if (isBatch == parser.isSet(QStringLiteral("out"))) throw UsageError("give either --out or --batch");
        const QString verify = parser.value(QStringLiteral("verify"));
        const std::optional<QString> modeWord = verificationModeWord(verify);
        if (!modeWord) throw UsageError("--verify needs inline, background or none");
        const auto argon2 = argon2idSecurityModeFromRawValue(parser.value(QStringLiteral("argon2")));
        if (!argon2) throw UsageError("unknown Argon2id mode");
        const auto compression = enumFromRawValue<CompressionLevel>(parser.value(QStringLiteral("compression")));
        if (!compression) throw UsageError("unknown compression level");
        bool ok = false;
        // toInt() gives 0 for text that is not a number, and 0 is also the valid default
        // descriptor, so only ok tells the two apart.
        const int passwordFd = parser.value(QStringLiteral("password-fd")).toInt(&ok);
        if (!ok || passwordFd < 0) throw UsageError("--password-fd needs a file descriptor number");

        QStringList roots;
        for (const QString& item : parser.positionalArguments()) roots << QFileInfo(item).absoluteFilePath();
        QStringList hidden;
        for (const QString& item : parser.values(QStringLiteral("hidden")))
            hidden << QFileInfo(item).absoluteFilePath();
        PasswordInput passwords(passwordFd);
        // The order of the reads is the input format: the first line is the main password, and a
        // second line is taken only when hidden items were named.
        SecureBytes password = passwords.readLine();
        SecureBytes hiddenPassword = hidden.isEmpty() ? SecureBytes() : passwords.readLine();

        // A settings store of its own: the run never touches the user's history, queue or choices.
        const ScratchFolder settingsFolder;
        SettingsStore settings(settingsFolder.filePath(QStringLiteral("settings.json")));
        // Both choices are stored before the engine is built on this store. For "background" that
        // is true plus the matching mode word; for "none" it is false and no mode.
        settings.setValue(QStringLiteral("autoVerifyAfterPackaging"), verify != QLatin1String("none"));
        if (!modeWord->isEmpty()) settings.setValue(QStringLiteral("packagingVerificationMode"), *modeWord);
        // Declared after the store and its folder, so it is destroyed before them.
        ToolEngine engine(settings);
        engine.setArgon2idSecurityMode(*argon2);
        EngineStateTestPeer::put(engine.creation(), "compressionLevel", QVariant::fromValue(*compression));
        EngineStateTestPeer::put(engine.creation(), "stagingURLs", roots);
        EngineStateTestPeer::put(engine.creation(), "hiddenStagingURLs", hidden);
        // A stop request cancels the creation and its verifications, which remove their decrypted copies.
        Interruption::watch();
        Interruption::cancelOnRequest(&engine, [&engine] {
            engine.closing().cancelCurrentOperation();
            engine.closing().cancelAllTasks();
        });

        // The staging sizes as the application keeps them, measured before the clock starts.
        QElapsedTimer clock;
        clock.start();
        StagingSizeSummary sizes;
        for (const QString& root : roots) {
            const qint64 size = FileService::recursiveSize(root);
            sizes.mainBytes += size;
            // The sizes are kept both as a sum and per path, under the key VaultCreationRules
            // derives from the path. Two different items of 3 and 5 MiB give a sum of 8 MiB and
            // two entries.
            sizes.mainBytesByPath.insert(VaultCreationRules::stagingSizeKey(root), size);
        }
        for (const QString& root : hidden) {
            const qint64 size = FileService::recursiveSize(root);
            sizes.hiddenBytes += size;
            sizes.hiddenBytesByPath.insert(VaultCreationRules::stagingSizeKey(root), size);
        }
        EngineStateTestPeer::put(engine.creation(), "stagingSizeSummary", QVariant::fromValue(sizes));
        const double measuringSeconds = clock.nsecsElapsed() / 1e9;

        // Restarted so that the measuring of the items does not count towards the creation times.
        clock.restart();
        const QString destination =
            QFileInfo(parser.value(isBatch ? QStringLiteral("batch") : QStringLiteral("out"))).absoluteFilePath();
        PackagingSettings packaging;
        packaging.compression = *compression;
        // The passwords are moved into the request, so they must not be used here after this
        // point.
        QCoro::Task<> flow =
            isBatch ? engine.creation().startBatchPackaging({destination, std::move(password), std::nullopt, packaging})
                    : engine.creation().startSinglePackaging(
                          {destination, std::move(password), std::move(hiddenPassword), std::nullopt, packaging});
        // waitFor() runs an event loop until the coroutine ends, so events are still served while
        // the vault is being made.
        QCoro::waitFor(flow);
        const double operationSeconds = clock.nsecsElapsed() / 1e9;
        // Background verifications can outlast the flow. The operation time is therefore taken
        // before this wait and the total after it.
        serveUntil([&] { return !engine.creation().hasBackgroundVerifications(); });
        const double totalSeconds = clock.nsecsElapsed() / 1e9;
        engine.settle();
        // Tested before the history is looked at, so a stop request that came at any time up to
        // here is reported as a cancellation, even if the flow had ended.
        if (Interruption::requested()) return reportFailure(report, TaskCancelled());

        const OperationHistoryEntry* created = nullptr;
        for (const OperationHistoryEntry& entry : engine.history().operationHistory()) {
            // Health check entries are passed over because a verification can leave one beside the
            // creation's own. There is no break, so the match furthest down the list is kept.
            if (entry.kind != OperationSummary::Kind::healthChecked) created = &entry;
        }
        // A null pointer means that the history holds no creation at all, which counts as a
        // failure just like an entry that did not succeed. The alert's text is preferred, and the
        // status message serves when no alert was raised.
        if (!created || created->status != OperationHistoryEntry::Status::succeeded) {
            report["error"] = engine.operations().appAlert() ? engine.operations().appAlert()->message.toStdString()
                                                             : engine.operations().statusMessage().toStdString();
            std::fprintf(stderr, "%s\n", report.dump().c_str());
            return 1;
        }
        // This is the entry at the front of the list, whatever its kind. With a health check in
        // front of the creation, the message comes from the check while path and item count come
        // from the creation.
        const OperationHistoryEntry& last = engine.history().operationHistory().first();
        // Without any recorded figure a default one is used, so the report keeps the same fields;
        // byte counts that are absent are printed as 0.
        const OperationPerformanceMetric figure = engine.operations().recentPerformanceMetrics().isEmpty()
                                                      ? OperationPerformanceMetric{}
                                                      : engine.operations().recentPerformanceMetrics().first();
        report["verify"] = verify.toStdString();
        report["argon2"] = rawValue(*argon2).toStdString();
        report["path"] = created->path.value_or(QString()).toStdString();
        report["vaults"] = isBatch ? roots.size() : 1;
        report["items"] = created->itemCount.value_or(0);
        report["bytesIn"] = figure.inputBytes.value_or(0);
        report["bytesOut"] = figure.outputBytes.value_or(0);
        report["status"] = engine.operations().statusMessage().toStdString();
        report["message"] = last.message.toStdString();
        report["verified"] = figure.verificationState == OperationVerificationState::verified;
        // With 4.0 s for the operation and 6.5 s in total, background verification is 2.5 s; for a
        // batch of 5 items perVault is 6.5 / 5 = 1.3 s. The measuring time is not part of the
        // total.
        report["seconds"] = Json{
            {"measuring", measuringSeconds},
            {"operation", operationSeconds},
            {"backgroundVerification", totalSeconds - operationSeconds},
            {"total", totalSeconds},
            {"perVault", totalSeconds / double(isBatch ? roots.size() : 1)},
        };
        std::printf("%s\n", report.dump().c_str());
        return 0;
    } catch (const UsageError& error) {
        report["error"] = error.what();
        std::fprintf(stderr, "%s\n", report.dump().c_str());
        return 2;
    } catch (const std::exception& error) {
        // The text the application shows while a vault is made, the error itself as detail.
        report["error"] = FailureMessages::userMessage(error, QStringLiteral("kasa oluşturulurken")).toStdString();
        // The raw text is kept beside the worded message, since that one is phrased for the
        // application's user.
        report["detail"] = error.what();
        std::fprintf(stderr, "%s\n", report.dump().c_str());
        return 1;
    }
}

}  // namespace nuvra::bench
