#include "Views/Wizard/MetadataAuditPresentation.h"

#include <map>

#include "Core/Localization.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

namespace {
// The sidecar kind's display word as the audit writes it (looked up in the interface language).
constexpr const char* kSidecarKind = NUVRA_TEXT("Yan Dosya");
bool isSidecarKind(const QString& kind) {
    return kind == QString::fromUtf8(kSidecarKind) || kind == localized(kSidecarKind);
}
}  // namespace

const char* auditSeverityKey(AuditSeverity severity) {
    switch (severity) {
        case AuditSeverity::highRisk: return NUVRA_TEXT("Yüksek risk");
        case AuditSeverity::excluded: return NUVRA_TEXT("Hariç tutulacak");
        case AuditSeverity::cleaned: return NUVRA_TEXT("Temizlenecek");
    }
    return "";
}

StateTint auditSeverityTint(AuditSeverity severity) {
    switch (severity) {
        case AuditSeverity::highRisk: return StateTint::red;
        case AuditSeverity::excluded: return StateTint::orange;
        case AuditSeverity::cleaned: return StateTint::blue;
    }
    return StateTint::blue;
}

AuditSeverity auditSeverity(const MetadataAuditEntry& entry) {
    QStringList tags;
    for (const QString& tag : entry.detectedTags) tags << tag;
    const QString joined = tags.join(u' ').toLower();
    for (const char* word : {"gps", "location", "konum"})
        if (joined.contains(QString::fromUtf8(word))) return AuditSeverity::highRisk;
    const QString action = entry.plannedAction.toLower();
    if (action.contains(QStringLiteral("hari\u00e7")) || action.contains(QStringLiteral("exclude")) ||
        isSidecarKind(entry.fileKind))
        return AuditSeverity::excluded;
    return AuditSeverity::cleaned;
}

QString auditKindSymbol(const QString& fileKind) {
    const QString kind = fileKind.toLower();
    if (kind.contains(QStringLiteral("pdf"))) return QStringLiteral("doc.richtext");
    if (kind.contains(QStringLiteral("video")) || kind.contains(QStringLiteral("movie")))
        return QStringLiteral("video.fill");
    if (kind.contains(QStringLiteral("image")) || kind.contains(QStringLiteral("g\u00f6rsel")))
        return QStringLiteral("photo.fill");
    return QStringLiteral("doc.fill");
}

QString auditTagSymbol(const QString& tag) {
    const QString t = tag.toLower();
    if (t.contains(QStringLiteral("gps")) || t.contains(QStringLiteral("konum")) ||
        t.contains(QStringLiteral("location")))
        return QStringLiteral("location.fill");
    if (t.contains(QStringLiteral("exif"))) return QStringLiteral("camera.metering.matrix");
    if (t.contains(QStringLiteral("xmp"))) return QStringLiteral("doc.badge.gearshape");
    if (t.contains(QStringLiteral("pdf"))) return QStringLiteral("doc.richtext");
    if (t.contains(QStringLiteral("video"))) return QStringLiteral("video.fill");
    return QStringLiteral("tag.fill");
}

std::vector<AuditFindingGroup> groupAuditFindings(const MetadataAuditReport& report) {
    // QString's operator< is the plain code-unit order.
    std::map<QString, std::vector<int>> groups;
    for (int i = 0; i < int(report.entries.size()); ++i) groups[report.entries[size_t(i)].plannedAction].push_back(i);
    std::vector<AuditFindingGroup> result;
    result.reserve(groups.size());
    for (auto& [action, indexes] : groups) result.push_back({action, std::move(indexes)});
    return result;
}

QString auditSummaryLine(const MetadataAuditReport& report) {
    const auto scanned = qint64(report.scannedFileCount);
    const auto found = qint64(report.entries.size());
    return localizedFormat("%@, %@. Mod: %@", localizedCount("%d dosya tarandı", scanned, scanned),
                           localizedCount("%d dosyada temizlenecek üst veri bulundu", found, found),
                           localized(rawValue(report.mode).toUtf8().constData()));
}

}  // namespace nuvra
