// `nuvra-bench open`: the opening as the application runs it, with the listing it would show.

#include "FileService/FileService.h"
#include "ReadCommandSupport.h"
#include "ReadCommands.h"
#include "Vault/ArchiveBackgroundWorker.h"

namespace nuvra::bench {

int runOpenCommand(const QStringList& arguments) {
    return runReadCommand(
        QStringLiteral("open"), arguments, 0, [](ArchiveBackgroundWorker& worker, ReadRequest& request, Json& report) {
            VaultReadStatistics statistics;
            const auto started = std::chrono::steady_clock::now();
            const BackgroundPreviewResult opened =
                worker.openVault(request.vault, request.password, request.keyfile, &statistics);
            const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // The listing is all this command wants: a decrypted copy is not kept.
            if (opened.decryptedArchiveURL) FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
            report.update(summaryOf(opened));
            Json seconds = secondsOf(statistics);
            seconds["total"] = total;
            report["seconds"] = std::move(seconds);
        });
}

}  // namespace nuvra::bench
