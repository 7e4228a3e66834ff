/*
 * Turns a failed export into a queue record: the password goes to the queue's store, and the
 * record carries only the account name.
 */
#include "Engine/RecoveryQueue/ExtractionRecovery.h"

#include <QUuid>

#include "Core/Date.h"
#include "Engine/RecoveryQueue/RecoveryJobQueue.h"
#include "Platform/SecurityScopedBookmark.h"

namespace nuvra {

RecoveryJobRecord ExtractionRecovery::makeRecord(RecoveryJobQueue& queue, const VaultAccessContext& context,
                                                 const QString& destination, const Job& job) {
    // The secret is stored before any record exists, so the returned record has to reach the
    // queue, which deletes the secret again when it drops or removes the job.
    ExtractionRecoveryPayload payload{
        queue.makeRecoveryArchiveAccess(context.archiveURL, context.keyfileURL, context.password),
        RecoveryScopedURL{destination, SecurityScopedBookmark::create(destination)}, job.itemPath, job.itemName};
    return RecoveryJobRecord{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                             RecoveryJobKind::extraction,
                             job.title,
                             job.message,
                             destination,
                             Date::now(),
                             job.dedupeKey,
                             RecoveryJobPayload::extraction(std::move(payload))};
}

}  // namespace nuvra
