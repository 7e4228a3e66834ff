/*
 * Finds parts whose XML holds personal data and produces their neutral replacements. find() picks
 * candidates by part key, loads each one whole and inspects it; neutralised() is later given a
 * name and its bytes and picks the rewrite from the same key. The two functions repeat the same
 * pair of tests, so a new kind of part has to be added to both. A rewritten part passes
 * inspection: a bare root holds no data, and a template without a folder is not reported again.
 */
#include "Metadata/OpenXmlPersonalParts.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

#include "FileService/Files/FileHandle.h"
#include "Metadata/OfficePackageDirectory.h"
#include "Metadata/OpenXmlReferences.h"
#include "Models/ArchiveError.h"

namespace nuvra {

namespace {

using Kind = OpenXmlPersonalParts::Kind;

// Compared with partKey() results, not with raw entry names, hence one fixed spelling in lower
// case.
const QLatin1StringView kSettingsRelationships("word/_rels/settings.xml.rels");
// Only the end of the type is compared, because the transitional and strict forms of Open XML put
// different namespaces in front of it.
const QLatin1StringView kAttachedTemplateTypeEnd("/attachedTemplate");
// Word's bibliography keeps the sources the document cites: its content, not data about it.
const QLatin1StringView kBibliographyNamespace("http://schemas.openxmlformats.org/officeDocument/2006/bibliography");
const QLatin1StringView kRelationshipsNamespace("http://schemas.openxmlformats.org/package/2006/relationships");

// Expects a key from partKey(): the pattern is lower case, while packages usually spell the folder
// customXml. "customxml/item1.xml" matches; "customxml/itemprops1.xml" and
// "customxml/_rels/item1.xml.rels" do not.
bool isCustomDataItem(const QString& partKey) {
    static const QRegularExpression item(QStringLiteral("^customxml/item[0-9]+\\.xml$"));
    return item.match(partKey).hasMatch();
}

// Whether a data item holds any text or attribute value; one that is not XML may hold anything.
bool holdsData(const QByteArray& content) {
    QXmlStreamReader reader(content);
    bool root = true;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Only the root's namespace decides this, and it does so before the root's attributes
            // are looked at; a bibliography element deeper in another document changes nothing.
            if (root && reader.namespaceUri() == kBibliographyNamespace) return false;
            root = false;
            // Namespace declarations are not among the reader's attributes, so a root with nothing
            // but xmlns on it counts as empty, while id="7" counts as data.
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (!attribute.value().trimmed().isEmpty()) return true;
            }
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            return true;
        }
    }
    // A parse error before any data was found counts as data, so the part is reported and not
    // passed over.
    return reader.hasError();
}

// The template's file name alone: what follows the last folder separator of either kind.
QString templateFileName(const QString& target) {
    // With neither separator both searches give -1 and the whole target is kept. For "a/b\c.dotm"
    // they give 1 and 3, so the result starts at 4: "c.dotm".
    const qsizetype slash = std::max(target.lastIndexOf(u'/'), target.lastIndexOf(u'\\'));
    return target.mid(slash + 1);
}

// Keeps all the attributes, not just type and target, because the rewrite has to copy every one of
// them back.
struct PartRelationship {
    QXmlStreamAttributes attributes;
    bool isTemplate() const {
        return attributes.value(QLatin1StringView("Type")).endsWith(kAttachedTemplateTypeEnd, Qt::CaseInsensitive);
    }
};

QList<PartRelationship> relationshipsOf(const QByteArray& content) {
    QXmlStreamReader reader(content);
    QList<PartRelationship> relationships;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1StringView("Relationship"))
            relationships.append({reader.attributes()});
    }
    // Thrown even if relationships were read before the error, so a caller does not get a partial
    // list and write it out as the whole.
    if (reader.hasError()) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    return relationships;
}

// Compares the target with its own bare file name: "C:\T\a.dotx" differs from "a.dotx" and is
// reported, while a plain "a.dotx" is not.
bool namesTemplateFolder(const QByteArray& content) {
    for (const PartRelationship& relationship : relationshipsOf(content)) {
        const QString target = relationship.attributes.value(QLatin1StringView("Target")).toString();
        if (relationship.isTemplate() && templateFileName(target) != target) return true;
    }
    return false;
}

// Reads no further than the root's start tag and writes a new document from it, so the root's
// attributes and all content are left behind. For example, <b:r xmlns:b="u" id="7">text</b:r>
// becomes an empty b:r that keeps only xmlns:b.
QByteArray rootAlone(const QByteArray& content) {
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (!reader.isStartElement()) throw ArchiveError(ArchiveError::metadataSanitizationFailed);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    writer.writeStartElement(reader.qualifiedName().toString());
    // The root is written under its qualified name, so its prefix must be declared again or the
    // result would not be namespace-well-formed.
    for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
        if (declaration.prefix().isEmpty()) {
            writer.writeDefaultNamespace(declaration.namespaceUri().toString());
        } else {
            writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
        }
    }
    writer.writeEndDocument();
    return out;
}

// Writes the document anew from the parsed relationships, in their order. Attributes are copied,
// Id among them, because the settings part refers to its relationships by Id; only a template's
// Target is shortened.
QByteArray withTemplateNamedAlone(const QByteArray& content) {
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(QStringLiteral("Relationships"));
    writer.writeDefaultNamespace(kRelationshipsNamespace.toString());
    for (const PartRelationship& relationship : relationshipsOf(content)) {
        writer.writeEmptyElement(QStringLiteral("Relationship"));
        for (const QXmlStreamAttribute& attribute : relationship.attributes) {
            const bool target = attribute.name() == QLatin1StringView("Target");
            writer.writeAttribute(attribute.qualifiedName().toString(),
                                  target && relationship.isTemplate() ? templateFileName(attribute.value().toString())
                                                                      : attribute.value().toString());
        }
    }
    writer.writeEndDocument();
    return out;
}

}  // namespace

QList<OpenXmlPersonalParts::Part> OpenXmlPersonalParts::find(const OfficePackageDirectory& directory,
                                                             FileHandle& file) {
    QList<Part> parts;
    for (const ZIPArchiveEntry& entry : directory.index.entries) {
        if (entry.isDirectory) continue;
        const QString key = OpenXmlReferences::partKey(entry.path);
        if (isCustomDataItem(key)) {
            // An item without data is not listed, so the rewriter copies its content as it is.
            if (holdsData(OfficePackageDirectory::referenceDocument(entry, file)))
                parts.append({entry.path, Kind::customData});
        } else if (key == kSettingsRelationships) {
            if (namesTemplateFolder(OfficePackageDirectory::referenceDocument(entry, file)))
                parts.append({entry.path, Kind::attachedTemplate});
        }
    }
    return parts;
}

QByteArray OpenXmlPersonalParts::neutralised(const QString& partName, const QByteArray& content) {
    const QString key = OpenXmlReferences::partKey(partName);
    if (isCustomDataItem(key)) return rootAlone(content);
    if (key == kSettingsRelationships) return withTemplateNamedAlone(content);
    // Any other part comes back unchanged, so calling this for a name find() did not report as one
    // of its kinds does no harm to the content.
    return content;
}

}  // namespace nuvra
