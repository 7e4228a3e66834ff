#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "App/AppcastUpdateMetadata.h"

class QXmlStreamAttributes;

namespace nuvra {

// Reads the update feed (an RSS document) into one entry per item: versions, title, description and the
// update kind that elements, enclosure attributes and title words give it. One parser per document.
class AppcastMetadataParser {
public:
    // The update kind that a feed text names by its words, if any.
    static std::optional<AppUpdateKind> kindNamedBy(const QString& text);

    // The entries newer than the installed version, in document order; malformed XML gives none.
    static QList<AppcastUpdateMetadata> parseSupportedUpdates(const QByteArray& feed,
                                                              const QString& currentShortVersion,
                                                              const QString& currentBuildNumber);
    static std::optional<AppcastUpdateMetadata> newestUpdate(const QList<AppcastUpdateMetadata>& entries);
    // The first entry whose build number is `version` and whose short version agrees with `displayVersion`.
    static std::optional<AppcastUpdateMetadata> matchingUpdate(const std::optional<QString>& displayVersion,
                                                               const std::optional<QString>& version,
                                                               const QList<AppcastUpdateMetadata>& entries);

    // Every item of the document, or nothing when the document does not parse.
    static std::optional<QList<AppcastUpdateMetadata>> parseItems(const QByteArray& feed);

private:
    void startElement(const QString& name, const QXmlStreamAttributes& attributes);
    void endElement(const QString& name);
    static std::optional<QString> firstAttributeValue(std::initializer_list<const char*> names,
                                                      const QHash<QString, QString>& attributes);
    static std::optional<AppUpdateKind> kindFromAttributes(const QHash<QString, QString>& attributes);

    QList<AppcastUpdateMetadata> m_items;
    bool m_isInsideItem = false;
    QString m_currentElement;
    QString m_currentText;
    std::optional<QString> m_currentTitle;
    std::optional<QString> m_currentDetail;
    std::optional<QString> m_currentShortVersion;
    std::optional<QString> m_currentBuildNumber;
    AppUpdateKind m_currentKind = AppUpdateKind::normal;
};

}  // namespace nuvra
