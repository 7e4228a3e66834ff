/*
 * Turns an audit report into what the interface shows: a severity with its text key and tint,
 * symbols for file kinds and tags, groups of findings and a summary. The functions keep no state
 * and work from their arguments alone. Severity and tag symbols rest on searching the tags for
 * words, whereas kind symbols and the sidecar case rest on the file's path.
 */
#include "Views/Wizard/MetadataAuditPresentation.h"

#include <map>

#include "Core/Localization.h"
#include "FileService/Planning/MetadataFileTypes.h"
#include "Models/SettingsEnums.h"

namespace nuvra {

// Gives the untranslated key, which the caller passes to localized(). The switch has no default,
// so a compiler that checks enum switches can point out a severity added without a text.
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
    // The space keeps a search word from forming across two neighbouring tags. QString's toLower()
    // does not follow the system locale, so "LOCATION" becomes "location" on a Turkish system too,
    // without a dotless i.
    const QString joined = tags.join(u' ').toLower();
    for (const char* word : {"gps", "location", "konum"})
        if (joined.contains(QString::fromUtf8(word))) return AuditSeverity::highRisk;
    // A sidecar is always left out of the vault.
    if (MetadataFileTypes::is(entry.path, MetadataFileType::sidecar)) return AuditSeverity::excluded;
    return AuditSeverity::cleaned;
}

QString auditKindSymbol(const QString& path) {
    switch (MetadataFileTypes::typeOf(path)) {
        case MetadataFileType::pdf:
            return QStringLiteral("doc.richtext");
        case MetadataFileType::movie:
            return QStringLiteral("video.fill");
        case MetadataFileType::picture:
            return QStringLiteral("photo.fill");
        case MetadataFileType::sidecar:
        case MetadataFileType::office:
        case MetadataFileType::none:
            break;
    }
    return QStringLiteral("doc.fill");
}

QString auditTagSymbol(const QString& tag) {
    const QString t = tag.toLower();
    // The first match wins, so a tag naming both EXIF and GPS gets the location symbol. These are
    // the words auditSeverity() treats as high risk; changing one list without the other would
    // make symbol and risk disagree.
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
    // Indexes are added in rising order, which keeps report order within a group, and a group
    // exists only once it has an entry. Actions B, A, B give A with {1} and B with {0, 2}. The key
    // is the action as stored, before translation.
    for (int i = 0; i < int(report.entries.size()); ++i) groups[report.entries[size_t(i)].plannedAction].push_back(i);
    std::vector<AuditFindingGroup> result;
    result.reserve(groups.size());
    for (auto& [action, indexes] : groups) result.push_back({action, std::move(indexes)});
    return result;
}

QString auditSummaryLine(const MetadataAuditReport& report) {
    const auto scanned = qint64(report.scannedFileCount);
    const auto found = qint64(report.entries.size());
    const QString line = localizedFormat("%@, %@. Mod: %@", localizedCount("%d dosya tarandı", scanned, scanned),
                                         localizedCount("%d dosyada temizlenecek üst veri bulundu", found, found),
                                         localized(rawValue(report.mode).toUtf8().constData()));
    const QString notices = readerNotices(report.unstartedReader, report.readUnfenced);
    // The line break is added only along with a notice, so a report without one does not end in an
    // empty line.
    return notices.isEmpty() ? line : line + u'\n' + notices;
}

}  // namespace nuvra
