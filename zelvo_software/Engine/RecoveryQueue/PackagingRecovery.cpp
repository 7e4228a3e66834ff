/*
 * Builds the queue records for vault creations that are to be tried again, one form for a single
 * vault and one for a batch. Each turns the request's paths into kept locations, then hands its
 * payload to a shared helper that fills in the id, title, shown name and deduplication key. Only
 * the secret account's name is passed along, so the secrets must already be stored under it.
 */
#include "Engine/RecoveryQueue/PackagingRecovery.h"

#include <QFileInfo>
#include <QUuid>

#include "Core/Localization.h"
#include "Engine/RecoveryQueue/RecoveryScopedLocation.h"

namespace nuvra {

namespace {

// An unset path stays unset in the payload and never becomes a location with an empty path.
std::optional<RecoveryScopedURL> keptIfSet(const std::optional<QString>& path) {
    return path ? std::optional<RecoveryScopedURL>(scopedLocation(*path)) : std::nullopt;
}

std::vector<RecoveryScopedURL> keptAll(const QStringList& paths) {
    std::vector<RecoveryScopedURL> locations;
    locations.reserve(size_t(paths.size()));
    for (const QString& path : paths) locations.push_back(scopedLocation(path));
    return locations;
}

RecoveryJobRecord record(const PackagingRecoveryRequest& request, const char* title, const char* dedupePrefix,
                         RecoveryJobPayload payload) {
    // The shown name prefers the written vault, but the key is always built from the requested
    // destination: "single-pack:" with /v/a gives "single-pack:/v/a" wherever the vault ended up,
    // so a repeated failure still matches the queued job.
    RecoveryJobRecord job{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                          RecoveryJobKind::packaging,
                          localized(title),
                          QFileInfo(request.writtenVault.value_or(request.destination)).fileName(),
                          request.destination,
                          Date::now(),
                          QString::fromLatin1(dedupePrefix) + request.destination,
                          std::move(payload)};
    return job;
}

}  // namespace

namespace PackagingRecovery {

RecoveryJobRecord singlePackagingRecord(const PackagingRecoveryRequest& request) {
    SinglePackagingRecoveryPayload payload{
        keptAll(request.roots), keptAll(request.hiddenRoots),   scopedLocation(request.destination),
        request.settings,       keptIfSet(request.keyfilePath), keptIfSet(request.carrierImagePath),
        request.secretAccount};
    RecoveryJobRecord job = record(request, "Kasa oluşturmayı yeniden dene",
                                   "single-pack:", RecoveryJobPayload::singlePackaging(std::move(payload)));
    // A vault that was written and then failed its check stays where it is: the job points at it.
    if (request.writtenVault) job.path = *request.writtenVault;
    return job;
}

RecoveryJobRecord batchPackagingRecord(const PackagingRecoveryRequest& request) {
    // Hidden roots have no place in a batch payload, and a written vault changes only the shown
    // name here, not the job's path.
    BatchPackagingRecoveryPayload payload{
        keptAll(request.roots),         scopedLocation(request.destination), request.settings,
        keptIfSet(request.keyfilePath), keptIfSet(request.carrierImagePath), request.secretAccount};
    return record(request, "Toplu kasa işlemini yeniden dene",
                  "batch-pack:", RecoveryJobPayload::batchPackaging(std::move(payload)));
}

}  // namespace PackagingRecovery

}  // namespace nuvra
