/*
 * Finds an item's release page by going over the feed twice: the metadata parser gives the
 * versions, a plain XML walk gives the links. The two lists are joined by position alone, so both
 * passes must see the same items in the same order.
 */
#include "App/ReleasePageReader.h"

#include <QList>
#include <QXmlStreamReader>

#include "App/AppcastMetadataParser.h"
#include "App/HttpSession.h"

namespace nuvra {

namespace {

// Matches with or without a prefix: "link" and "atom:link" both count as link, "mylink" does not.
bool isNamed(QStringView name, QLatin1String local) {
    return name.compare(local, Qt::CaseInsensitive) == 0 ||
           name.endsWith(QLatin1Char(':') + QString(local), Qt::CaseInsensitive);
}

}  // namespace

std::optional<QUrl> releasePageOf(const QByteArray& feed, const QString& shortVersion, const QString& buildNumber) {
    // The items' links in document order; the feed reader gives the versions of the same items.
    const auto items = AppcastMetadataParser::parseItems(feed);
    if (!items) return std::nullopt;
    QList<QString> links;
    QXmlStreamReader reader(feed);
    reader.setNamespaceProcessing(false);
    // 0 outside an item, 1 inside it, 2 in its direct children; a link nested deeper is passed
    // over.
    int depth = 0;
    QString link;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.qualifiedName();
            if (isNamed(name, QLatin1String("item"))) {
                depth = 1;
                link.clear();
            } else if (depth > 0) {
                ++depth;
                if (depth == 2 && isNamed(name, QLatin1String("link"))) {
                    // Reads through the link's end tag.
                    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                    if (link.isEmpty()) link = text;
                    // The end tag is already consumed, so the loop will not count it.
                    --depth;
                }
            }
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            // An item without a link adds an empty string, which keeps later positions aligned.
            if (--depth == 0) links.append(link);
        }
    }
    for (qsizetype i = 0; i < items->size() && i < links.size(); ++i) {
        const AppcastUpdateMetadata& item = items->at(i);
        if (item.shortVersion.value_or(QString()) != shortVersion ||
            item.buildNumber.value_or(QString()) != buildNumber)
            continue;
        const QUrl page(links.at(i), QUrl::StrictMode);
        if (isSecureAddress(page)) return page;
    }
    return std::nullopt;
}

}  // namespace nuvra
