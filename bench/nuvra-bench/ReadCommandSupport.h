#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "Vault/Container/OpenedMainKeys.h"
#include "Vault/SecureBytes.h"
#include "Vault/VaultReadStatistics.h"
#include "Vault/Worker/BackgroundPreviewResult.h"

namespace nuvra {
class ArchiveBackgroundWorker;
}

namespace nuvra::bench {

using Json = nlohmann::ordered_json;

struct ReadUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a reading command was asked: the vault, the password that opens it (the hidden password with
// --hidden), the key file and, for extract, the folder.
struct ReadRequest {
    QString vault;
    SecureBytes password;
    std::optional<QString> keyfile;
    QString folder;
};

// Parses `<file.nv> [<folder>] [--keyfile f] [--password-fd n] [--hidden [--hidden-password-fd n]]` and
// reads the password line(s). `folders` is the number of folder arguments after the vault (0 or 1).
ReadRequest parseReadRequest(const QString& command, const QStringList& arguments, int folders);

// Runs `body` on a worker with a token that SIGINT and SIGTERM cancel, prints `report` (with the error
// when `body` throws) as one line of JSON and returns the exit status: 0, 1 failure, 2 usage, 130 cancelled.
int runReadCommand(
    const QString& command, const QStringList& arguments, int folders,
    const std::function<void(ArchiveBackgroundWorker& worker, ReadRequest& request, Json& report)>& body);

// The same with a request already parsed (its password already read); usage errors are the caller's.
// With `print` false nothing is printed: a failed report goes to `failure` instead.
int runReadCommand(const QString& command, ReadRequest request, Json report,
                   const std::function<void(ArchiveBackgroundWorker& worker, ReadRequest& request, Json& report)>& body,
                   bool print = true, std::optional<Json>* failure = nullptr);

// A notice for the user (in their language) on standard error, as one line of JSON of its own, before the
// command's report.
void printNotice(const QString& text);
// Once a process, as a notice: this start's sweep or a stop could not hand the overwrite of what it left to
// nuvra-finish-overwrite, so it was freed without it (takeUnstartedOverwriteFinisher()).
void tellUnstartedFinisher();

// Adds a failed command's error to its report and returns the exit status; prints it on standard error
// unless `print` is false.
int reportFailure(Json& report, const std::exception& error, bool print = true);

// The opened volume's decrypted ZIP: the one opening made, else a fresh decryption of the main volume
// into the temporary root, with the opening's keys when it handed them over (no second derivation).
// The caller removes it securely.
QString decryptedVolume(ArchiveBackgroundWorker& worker, const ReadRequest& request,
                        const BackgroundPreviewResult& opened, const std::optional<OpenedMainKeys>& mainKeys,
                        VaultReadStatistics& statistics);

// The opening's facts and the manifest's figures, and the phase timings.
Json summaryOf(const BackgroundPreviewResult& opened);
Json secondsOf(const VaultReadStatistics& statistics);

}  // namespace nuvra::bench
