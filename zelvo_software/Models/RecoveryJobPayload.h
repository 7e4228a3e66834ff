#pragma once

#include <variant>

#include "Core/JsonCodec.h"
#include "Models/BatchPackagingRecoveryPayload.h"
#include "Models/ComparisonRecoveryPayload.h"
#include "Models/ExtractionRecoveryPayload.h"
#include "Models/HealthCheckRecoveryPayload.h"
#include "Models/RecoveryArchiveAccessPayload.h"
#include "Models/RecoveryJobKind.h"
#include "Models/ReportExportRecoveryPayload.h"
#include "Models/SinglePackagingRecoveryPayload.h"

namespace nuvra {

// What a retry needs: exactly one of seven payload records. JSON form {"<case>":{"_0":{...}}}.
class RecoveryJobPayload {
public:
    // In case-index order; the variant's alternatives follow it.
    enum class Case { singlePackaging, batchPackaging, opening, extraction, comparison, healthCheck, reportExport };
    using Value = std::variant<SinglePackagingRecoveryPayload, BatchPackagingRecoveryPayload,
                               RecoveryArchiveAccessPayload, ExtractionRecoveryPayload, ComparisonRecoveryPayload,
                               HealthCheckRecoveryPayload, ReportExportRecoveryPayload>;

    static RecoveryJobPayload singlePackaging(SinglePackagingRecoveryPayload payload) { return {std::move(payload)}; }
    static RecoveryJobPayload batchPackaging(BatchPackagingRecoveryPayload payload) { return {std::move(payload)}; }
    static RecoveryJobPayload opening(RecoveryArchiveAccessPayload payload) { return {std::move(payload)}; }
    static RecoveryJobPayload extraction(ExtractionRecoveryPayload payload) { return {std::move(payload)}; }
    static RecoveryJobPayload comparison(ComparisonRecoveryPayload payload) { return {std::move(payload)}; }
    static RecoveryJobPayload healthCheck(HealthCheckRecoveryPayload payload) { return {std::move(payload)}; }
    static RecoveryJobPayload reportExport(ReportExportRecoveryPayload payload) { return {std::move(payload)}; }

    Case payloadCase() const { return Case(m_value.index()); }
    // The member name of the case in JSON ("singlePackaging", ...).
    const char* caseName() const;
    // The job kind that carries this case.
    RecoveryJobKind kind() const;

    // The payload record when the case holds a T, else null.
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&m_value);
    }
    const Value& value() const { return m_value; }

    json::Json toJson() const;
    // Members that name no case are ignored; zero or several case members fail.
    static RecoveryJobPayload fromJson(const json::Json& j);

    friend bool operator==(const RecoveryJobPayload&, const RecoveryJobPayload&) = default;

private:
    template <typename T>
    RecoveryJobPayload(T payload) : m_value(std::move(payload)) {}

    Value m_value;
};

std::size_t qHash(const RecoveryJobPayload& payload, std::size_t seed = 0);

}  // namespace nuvra
