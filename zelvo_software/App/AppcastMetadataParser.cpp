/*
 * Reads an update feed into entries and picks among them. parseItems streams the XML through
 * startElement and endElement, which gather one item's fields in the m_current members and append
 * an entry when the item closes. parseSupportedUpdates keeps the entries newer than the installed
 * version, newestUpdate chooses the highest of a list, and matchingUpdate finds the entry for an
 * update named by its version texts. Ordering comes from AppVersion::compare, while matching uses
 * plain text equality.
 */
#include "App/AppcastMetadataParser.h"

#include <QXmlStreamReader>

#include "App/AppVersion.h"

namespace nuvra {

namespace {

// The feed namespace prefix of the update framework whose feeds we read.
#define NUVRA_FEED_PREFIX "sparkle"

// Accepts the bare name or the name behind a prefix, ignoring case: "sparkle:version" matches
// "version", but "sparkle:shortVersionString" does not, as the colon must stand directly before
// the name.
bool matches(const QString& name, QLatin1String local) {
    const QString lower = name.toLower();
    const QString l = QString(local).toLower();
    return lower == l || lower.endsWith(QLatin1Char(':') + l);
}

bool isTruthy(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes") ||
           v == QLatin1String("evet");
}

// An absent text and a blank one both become empty, so callers can treat them alike.
QString canonical(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed().normalized(QString::NormalizationForm_C);
}

}  // namespace

// The strongest kind is tested first, so a text naming both "critical" and "mandatory" is
// mandatory. A text that names no kind gives nothing, which lets callers keep what they had.
std::optional<AppUpdateKind> AppcastMetadataParser::kindNamedBy(const QString& text) {
    // Locale-independent lower-casing: a dotted capital İ does not become a plain i.
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("mandatory")) || lower.contains(QLatin1String("zorunlu")))
        return AppUpdateKind::mandatory;
    if (lower.contains(QLatin1String("critical")) || lower.contains(QLatin1String("kritik")))
        return AppUpdateKind::critical;
    if (lower.contains(QLatin1String("normal"))) return AppUpdateKind::normal;
    return std::nullopt;
}

// The table's keys must already be lower-cased, as startElement does. Names are tried in the order
// given, and a blank value is passed over in favour of the next name.
std::optional<QString> AppcastMetadataParser::firstAttributeValue(std::initializer_list<const char*> names,
                                                                  const QHash<QString, QString>& attributes) {
    for (const char* name : names) {
        const auto found = attributes.constFind(QString::fromLatin1(name).toLower());
        if (found == attributes.constEnd()) continue;
        const QString value = found->trimmed();
        if (!value.isEmpty()) return value;
    }
    return std::nullopt;
}

// An explicit kind wins over the flags, and mandatory over critical. A kind text that names
// nothing known, or a flag that is not truthy, falls through to the next test instead of ending
// the search.
std::optional<AppUpdateKind> AppcastMetadataParser::kindFromAttributes(const QHash<QString, QString>& attributes) {
    if (const auto text = firstAttributeValue({"nuvra:updateKind", "nuvra:kind", "updateKind", "kind"}, attributes))
        if (const auto kind = kindNamedBy(*text)) return kind;
    if (const auto flag = firstAttributeValue({"nuvra:mandatoryUpdate", "mandatoryUpdate"}, attributes))
        if (isTruthy(*flag)) return AppUpdateKind::mandatory;
    if (const auto flag = firstAttributeValue(
            {NUVRA_FEED_PREFIX ":criticalUpdate", "nuvra:criticalUpdate", "criticalUpdate"}, attributes))
        if (isTruthy(*flag)) return AppUpdateKind::critical;
    return std::nullopt;
}

// Opening an item clears the previous item's fields, so nothing carries over between entries, and
// sets the kind to normal until a marker says otherwise. Elements outside an item are ignored.
void AppcastMetadataParser::startElement(const QString& name, const QXmlStreamAttributes& attributes) {
    m_currentElement = name;
    // Drops what was gathered before this tag, so a parent's text does not leak into its child's.
    m_currentText.clear();
    if (matches(name, QLatin1String("item"))) {
        m_isInsideItem = true;
        m_currentTitle.reset();
        m_currentDetail.reset();
        m_currentShortVersion.reset();
        m_currentBuildNumber.reset();
        m_currentKind = AppUpdateKind::normal;
        return;
    }
    if (!m_isInsideItem) return;
    if (matches(name, QLatin1String("enclosure"))) {
        QHash<QString, QString> table;
        for (const QXmlStreamAttribute& attribute : attributes)
            table.insert(attribute.qualifiedName().toString().toLower(), attribute.value().toString());
        // Enclosure attributes overwrite values already taken from child elements, while
        // endElement fills only missing ones, so the enclosure wins whichever comes first.
        if (auto build =
                firstAttributeValue({NUVRA_FEED_PREFIX ":version", "version", NUVRA_FEED_PREFIX "_version"}, table))
            m_currentBuildNumber = build;
        if (auto version = firstAttributeValue({NUVRA_FEED_PREFIX ":shortVersionString", "shortVersionString",
                                                NUVRA_FEED_PREFIX "_shortVersionString"},
                                               table))
            m_currentShortVersion = version;
        // An enclosure that names no kind leaves the kind from earlier markers in place.
        if (const auto kind = kindFromAttributes(table)) m_currentKind = *kind;
        return;
    }
    // The mere presence of such an element sets the kind, whatever it contains. Among markers
    // within an item, the later one replaces the earlier.
    const QString lower = name.toLower();
    if (lower == QLatin1String("mandatoryupdate") || lower.endsWith(QLatin1String(":mandatoryupdate")))
        m_currentKind = AppUpdateKind::mandatory;
    else if (lower == QLatin1String("criticalupdate") || lower.endsWith(QLatin1String(":criticalupdate")))
        m_currentKind = AppUpdateKind::critical;
}

void AppcastMetadataParser::endElement(const QString& name) {
    const QString text = m_currentText.trimmed();
    if (m_isInsideItem) {
        if (matches(name, QLatin1String("title")) && !text.isEmpty()) {
            m_currentTitle = text;
        } else if (matches(name, QLatin1String("description")) && !text.isEmpty()) {
            m_currentDetail = text;
        } else if (matches(name, QLatin1String("version")) && !text.isEmpty()) {
            if (!m_currentBuildNumber) m_currentBuildNumber = text;
        } else if (matches(name, QLatin1String("shortVersionString")) && !text.isEmpty()) {
            if (!m_currentShortVersion) m_currentShortVersion = text;
        } else if (matches(name, QLatin1String("updateKind"))) {
            if (const auto kind = kindNamedBy(text)) m_currentKind = *kind;
        }
    }
    if (matches(name, QLatin1String("item"))) {
        // A kind named in the title outranks the markers: an item titled "Critical fix" becomes
        // critical even if its enclosure says normal.
        const auto titleKind = m_currentTitle ? kindNamedBy(*m_currentTitle) : std::nullopt;
        m_items.append({m_currentShortVersion, m_currentBuildNumber, m_currentTitle, m_currentDetail,
                        titleKind.value_or(m_currentKind)});
        m_isInsideItem = false;
    }
    m_currentText.clear();
}

// Returns nothing if the XML has an error anywhere, so a feed cut off halfway does not pass on the
// items read before the break.
std::optional<QList<AppcastUpdateMetadata>> AppcastMetadataParser::parseItems(const QByteArray& feed) {
    AppcastMetadataParser parser;
    QXmlStreamReader reader(feed);
    // With namespace processing off, names keep their prefix as written, which matches and the
    // attribute lookups depend on, and an undeclared prefix is not an error.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                parser.startElement(reader.qualifiedName().toString().trimmed(), reader.attributes());
                break;
            case QXmlStreamReader::EndElement:
                parser.endElement(reader.qualifiedName().toString().trimmed());
                break;
            case QXmlStreamReader::Characters:
                // CDATA sections add nothing to any text.
                if (parser.m_isInsideItem && !reader.isCDATA()) parser.m_currentText += reader.text();
                break;
            default:
                break;
        }
    }
    if (reader.hasError()) return std::nullopt;
    return parser.m_items;
}

QList<AppcastUpdateMetadata> AppcastMetadataParser::parseSupportedUpdates(const QByteArray& feed,
                                                                          const QString& currentShortVersion,
                                                                          const QString& currentBuildNumber) {
    QList<AppcastUpdateMetadata> retained;
    for (const AppcastUpdateMetadata& entry : parseItems(feed).value_or(QList<AppcastUpdateMetadata>())) {
        const int byVersion = AppVersion::compare(entry.shortVersion.value_or(QString()), currentShortVersion);
        if (byVersion > 0 ||
            (byVersion == 0 && AppVersion::compare(entry.buildNumber.value_or(QString()), currentBuildNumber) > 0))
            retained.append(entry);
    }
    return retained;
}

// The build decides only when the short versions compare equal: from 2.3 (7), 2.3 (9) and 2.2 (50)
// it picks 2.3 (9). On a full tie the earlier entry stays.
std::optional<AppcastUpdateMetadata> AppcastMetadataParser::newestUpdate(const QList<AppcastUpdateMetadata>& entries) {
    if (entries.isEmpty()) return std::nullopt;
    const AppcastUpdateMetadata* best = &entries.first();
    for (const AppcastUpdateMetadata& entry : entries) {
        int order = AppVersion::compare(best->shortVersion.value_or(QString()), entry.shortVersion.value_or(QString()));
        if (order == 0)
            order = AppVersion::compare(best->buildNumber.value_or(QString()), entry.buildNumber.value_or(QString()));
        if (order < 0) best = &entry;
    }
    return *best;
}

// The build has to be given and to match as text, so "04" does not match "4". The short version
// can only rule an entry out when both sides have one; the first entry that passes is returned.
std::optional<AppcastUpdateMetadata> AppcastMetadataParser::matchingUpdate(
    const std::optional<QString>& displayVersion, const std::optional<QString>& version,
    const QList<AppcastUpdateMetadata>& entries) {
    const QString wantedBuild = canonical(version);
    const QString wantedShort = canonical(displayVersion);
    if (wantedBuild.isEmpty()) return std::nullopt;
    for (const AppcastUpdateMetadata& entry : entries) {
        if (canonical(entry.buildNumber) != wantedBuild) continue;
        const QString entryShort = canonical(entry.shortVersion);
        if (wantedShort.isEmpty() || entryShort.isEmpty() || entryShort == wantedShort) return entry;
    }
    return std::nullopt;
}

}  // namespace nuvra
