/*
 * Turns enumerations and stored texts into the options, selections and detail texts of the vault
 * page. The functions keep no state, and options and stored values meet as raw values.
 */
#include "Views/Settings/ArchivePageState.h"

#include "Core/EnumTraits.h"
#include "Models/SettingsEnums.h"

namespace nuvra::ArchivePage {

namespace {

// The picker order is the order in which allCases yields the enumeration.
template <RawValueEnum E>
QStringList rawValues() {
    QStringList values;
    for (E value : allCases<E>()) values.append(rawValue(value));
    return values;
}

}  // namespace

QStringList compressionOptions() { return rawValues<CompressionLevel>(); }
QStringList browserDisplayModeOptions() {
    return {QString::fromUtf8(NUVRA_TEXT("Liste")), QString::fromUtf8(NUVRA_TEXT("Izgara"))};
}
QStringList protectionModeOptions() { return rawValues<MetadataProtectionMode>(); }
QStringList verificationModeOptions() { return rawValues<PackagingVerificationMode>(); }

std::optional<int> selectedIndex(const QStringList& options, const QString& stored) {
    // The match is exact and case-sensitive; indexOf reports a miss as -1, which must not reach a
    // caller as an index.
    const qsizetype index = options.indexOf(stored);
    if (index < 0) return std::nullopt;
    return int(index);
}

QString protectionModeDetail(const QString& stored) {
    // A text that is no raw value of the mode falls back to the standard case.
    return detailText(enumFromRawValue<MetadataProtectionMode>(stored).value_or(MetadataProtectionMode::standard));
}

QString verificationModeDetail(const QString& stored) {
    return detailText(
        enumFromRawValue<PackagingVerificationMode>(stored).value_or(PackagingVerificationMode::background));
}

bool verificationPickerEnabled(bool autoVerifyAfterPackaging) { return autoVerifyAfterPackaging; }

}  // namespace nuvra::ArchivePage
