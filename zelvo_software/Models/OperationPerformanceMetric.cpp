/*
 * Turns the raw figures of a finished operation into display texts, and compares and hashes them.
 * Each optional text comes back empty when its figures are missing or unusable, and summaryText
 * joins what remains behind the duration.
 */
#include "Models/OperationPerformanceMetric.h"

#include <cmath>

#include "Core/ByteCountFormatter.h"
#include "Core/Localization.h"
#include "Core/QuantityPhrases.h"
#include "Core/TextUtilities.h"
#include "Models/ModelHasher.h"

namespace nuvra {

// The nuvra:: qualifier reaches the free function; the bare name would find this member, which
// takes no argument.
QString OperationPerformanceMetric::durationText() const { return nuvra::durationText(duration); }

std::optional<QString> OperationPerformanceMetric::throughputText() const {
    // Writing the test as !(duration > 0) also turns away NaN, which duration <= 0 would let
    // through.
    if (!inputBytes || *inputBytes < 1 || !(duration > 0)) return std::nullopt;
    // For example, 3,000,000 bytes in 2 seconds give 1,500,000. The limit below sits just under
    // the qint64 maximum of about 9.22e18, so the later cast stays in range; 10 bytes in 1e-18
    // seconds would reach 1e19 and give no text.
    const double perSecond = std::round(double(*inputBytes) / duration);
    // A tiny positive duration can make the rate exceed any byte count; such a figure is meaningless.
    if (!(perSecond < 9.2e18)) return std::nullopt;
    return localizedFormat("%@/sn", sharedByteCountFormatter().string(qint64(perSecond)));
}

std::optional<QString> OperationPerformanceMetric::compressionRatioText() const {
    if (!inputBytes || !outputBytes) return std::nullopt;
    return compressionGainText(*inputBytes, *outputBytes);
}

std::optional<QString> OperationPerformanceMetric::verificationText() const {
    // The detailed state wins over the plain flag. With the flag alone, false reads as skipped,
    // not as failed.
    if (verificationState) return phrase(*verificationState);
    if (verified) return phrase(*verified ? OperationVerificationState::verified : OperationVerificationState::skipped);
    return std::nullopt;
}

QString OperationPerformanceMetric::summaryText() const {
    QStringList parts{durationText()};
    for (const auto& part : {throughputText(), compressionRatioText(), verificationText()})
        if (part) parts.append(*part);
    return parts.join(QStringLiteral(" · "));
}

bool operator==(const OperationPerformanceMetric& a, const OperationPerformanceMetric& b) {
    const bool pathsEqual = a.path.has_value() == b.path.has_value() && (!a.path || canonicallyEqual(*a.path, *b.path));
    return a.id == b.id && canonicallyEqual(a.title, b.title) && a.duration == b.duration &&
           a.finishedAt == b.finishedAt && pathsEqual && a.itemCount == b.itemCount && a.inputBytes == b.inputBytes &&
           a.outputBytes == b.outputBytes && a.compression == b.compression && a.verified == b.verified &&
           a.verificationState == b.verificationState;
}

size_t qHash(const OperationPerformanceMetric& metric, size_t seed) {
    // Feeds the same fields that equality compares, with canonical text hashing to match
    // canonicallyEqual.
    ModelHasher hasher(seed);
    hasher.raw(::qHash(metric.id))
        .text(metric.title)
        .number(metric.duration)
        .date(metric.finishedAt)
        .optional(metric.path, &ModelHasher::text)
        .optional(metric.itemCount, &ModelHasher::integer)
        .optional(metric.inputBytes, &ModelHasher::integer)
        .optional(metric.outputBytes, &ModelHasher::integer);
    // No ModelHasher feed takes this enum, so the 1 or 0 presence marker that optional() would add
    // is fed by hand.
    if (metric.compression)
        hasher.raw(1).text(rawValue(*metric.compression));
    else
        hasher.raw(0);
    hasher.optional(metric.verified, &ModelHasher::boolean);
    // This enum has no raw text, so its number is hashed instead.
    if (metric.verificationState)
        hasher.raw(1).integer(qint64(*metric.verificationState));
    else
        hasher.raw(0);
    return hasher.result();
}

}  // namespace nuvra
