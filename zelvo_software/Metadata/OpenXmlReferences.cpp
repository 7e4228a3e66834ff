/*
 * Reads and edits the XML documents by which a package refers to its parts, and defines the key
 * under which part names are compared. An edit does not write the XML anew: the bytes are decoded
 * to text, the stream reader locates the unwanted elements, their character ranges are cut, and
 * the rest is encoded as it was found. The sets of removed parts must hold partKey() results,
 * since raw names may not match. A document that cannot be decoded or parsed throws and yields no
 * partial result.
 */
#include "Metadata/OpenXmlReferences.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>
#include <QXmlStreamReader>
#include <functional>

#include "FileService/Zip/ZIPArchiveIndex.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

// Besides the text, holds what encode() needs to give the document back in its first encoding,
// with or without its byte order mark.
struct DecodedXml {
    QString text;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    bool byteOrderMark = false;
};

// OPC documents are UTF-8 or UTF-16, told apart by the byte order mark.
DecodedXml decode(const QByteArray& bytes) {
    // Without a mark the document is taken as UTF-8. A mark is cut off here, so the text begins
    // with the document's first character.
    DecodedXml xml;
    QByteArrayView body(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        xml.byteOrderMark = true;
        body = body.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        xml.byteOrderMark = true;
        xml.encoding = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        body = body.sliced(2);
    }
    // Stateless makes a character cut short at the end of the input an error; otherwise the
    // decoder would wait for more bytes.
    QStringDecoder decoder(xml.encoding, QStringConverter::Flag::Stateless);
    xml.text = decoder.decode(body);
    if (decoder.hasError()) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    return xml;
}

QByteArray encode(const DecodedXml& xml) {
    // decode() took the mark off, so it has to be asked for again here; UTF-16 text without it
    // would be read as UTF-8 next time.
    QStringEncoder encoder(xml.encoding,
                           xml.byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(xml.text);
}

// Cuts out every element named `elementName` (a child of the document's root) that `remove` picks, from its
// start tag to its end tag. Returns the document unchanged when nothing is picked.
QByteArray withoutElements(const QByteArray& document, QLatin1StringView elementName,
                           const std::function<bool(const QXmlStreamAttributes&)>& remove) {
    DecodedXml xml = decode(document);
    QXmlStreamReader reader(xml.text);
    // Start and end offsets into xml.text, the end exclusive. The reader parses that same text and
    // not the bytes, so its offsets fit.
    QList<std::pair<qint64, qint64>> cuts;
    int depth = 0;
    qint64 cutStart = -1;
    int cutDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The root has depth 1, so its children have depth 2; an element of the same name
            // further down is left alone. A negative cutStart means that no cut is open.
            if (cutStart < 0 && depth == 2 && reader.name() == elementName && remove(reader.attributes())) {
                // The tag begins at its "<" (an attribute value cannot hold one); the reader's offset after a
                // text token already lies past it.
                cutStart = xml.text.lastIndexOf(u'<', reader.characterOffset() - 1);
                cutDepth = depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // An empty element also gives an end token, so both ways of writing an element close
            // their cut here. In <T><O/><P/></T>, cutting O records 3 and 7, which leaves
            // <T><P/></T>.
            if (cutStart >= 0 && depth == cutDepth) {
                cuts.append({cutStart, reader.characterOffset()});
                cutStart = -1;
            }
            --depth;
        }
    }
    if (reader.hasError()) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    // Hands back the very bytes received, without a round through the encoder.
    if (cuts.isEmpty()) return document;
    // Runs from the last cut to the first, because removing text moves everything after it: with
    // cuts at 3 to 7 and 10 to 14, taking the first one out early would shift the second to 6.
    for (auto cut = cuts.crbegin(); cut != cuts.crend(); ++cut) xml.text.remove(cut->first, cut->second - cut->first);
    return encode(xml);
}

// A web address or a file outside the package, not a part.
bool isExternal(const QXmlStreamAttributes& attributes) {
    // A missing TargetMode gives an empty value, which does not match, so the relationship counts
    // as internal, as it does by default in OPC.
    return attributes.value(QLatin1StringView("TargetMode"))
               .compare(QLatin1StringView("External"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Every comparison of part names goes through this. " docProps/./app%2Exml " is trimmed, decoded
// and cleaned to "docProps/app.xml"; lookupKey() then gives it the form the ZIP index uses for its
// own lookups.
QString OpenXmlReferences::partKey(const QString& partName) {
    QString name = QUrl::fromPercentEncoding(partName.trimmed().toUtf8());
    name = QDir::cleanPath(QLatin1Char('/') + name).mid(1);
    return ZIPArchiveIndex::lookupKey(name);
}

// Lists the internal relationships in document order. Targets are decoded and cleaned but not
// passed through lookupKey(), so a caller must apply partKey() before comparing them; a missing
// Target gives an empty name.
QList<OpenXmlReferences::Relationship> OpenXmlReferences::packageRelationships(const QByteArray& rootRelationships) {
    const DecodedXml xml = decode(rootRelationships);
    QXmlStreamReader reader(xml.text);
    QList<Relationship> relationships;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Depth is adjusted before any relationship is skipped, so that elements of no interest
        // still keep the count right.
        if (token == QXmlStreamReader::EndElement) --depth;
        if (token != QXmlStreamReader::StartElement) continue;
        ++depth;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (depth != 2 || reader.name() != QLatin1StringView("Relationship") || isExternal(attributes)) continue;
        const QString target = QUrl::fromPercentEncoding(attributes.value(QLatin1StringView("Target")).toUtf8());
        relationships.append({attributes.value(QLatin1StringView("Type")).toString(),
                              QDir::cleanPath(QLatin1Char('/') + target.trimmed()).mid(1)});
    }
    if (reader.hasError()) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    return relationships;
}

// Only Override elements name a single part. Default elements speak for a file extension, which
// other parts may still use, and are left in place.
QByteArray OpenXmlReferences::withoutOverrides(const QByteArray& contentTypes, const QSet<QString>& removedPartKeys) {
    return withoutElements(contentTypes, QLatin1StringView("Override"), [&](const QXmlStreamAttributes& attributes) {
        return removedPartKeys.contains(partKey(attributes.value(QLatin1StringView("PartName")).toString()));
    });
}

QByteArray OpenXmlReferences::withoutRelationships(const QByteArray& rootRelationships,
                                                   const QSet<QString>& removedPartKeys) {
    return withoutElements(
        rootRelationships, QLatin1StringView("Relationship"), [&](const QXmlStreamAttributes& attributes) {
            // An outside target may be spelled like a removed part, yet it refers to something
            // else and has to stay.
            if (isExternal(attributes)) return false;
            // The package's own relationships resolve their targets against the package root.
            return removedPartKeys.contains(partKey(attributes.value(QLatin1StringView("Target")).toString()));
        });
}

}  // namespace nuvra
