#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <tuple>
#include <vector>

#include "Core/Date.h"
#include "Core/JsonCodec.h"
#include "Models/MetadataAuditEntry.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// One run of the metadata audit over the staged files; held in memory only.
struct MetadataAuditReport {
    QUuid id;
    Date generatedAt;
    MetadataProtectionMode mode = MetadataProtectionMode::standard;
    qint64 scannedFileCount = 0;
    std::vector<MetadataAuditEntry> entries;  // files with findings, in the audit's order
    // Where the program that reads pictures, documents and movies was looked for, when it could not be
    // started: every such file is then "Üst Veri Denetlenemedi", which the report says once.
    std::optional<QString> unstartedReader{};
    // Whether those files were read by a program the system could not fence, which the report says once.
    bool readUnfenced = false;

    json::Json toJson() const;
    static MetadataAuditReport fromJson(const json::Json& j);

    // Every field in declaration order; equality and hashing walk it.
    auto fields() const { return std::tie(id, generatedAt, mode, scannedFileCount, entries, unstartedReader, readUnfenced); }
    friend bool operator==(const MetadataAuditReport& a, const MetadataAuditReport& b);
};

// The one sentence the audit and a packaging run's summary say when the program that reads files from
// outside could not be started, naming where it was looked for.
QString unstartedReaderNotice(const QString& program);
// The lines, one a line, that a run's report and summary end with about the programs that read files from
// outside: that one could not be started (unstartedReaderNotice), that they read unfenced; "" when neither.
QString readerNotices(const std::optional<QString>& unstartedReader, bool readUnfenced);

std::size_t qHash(const MetadataAuditReport& report, std::size_t seed = 0);

}  // namespace nuvra
