#include "Metadata/XmpDocumentFields.h"

#include <QXmlStreamReader>

namespace nuvra {

namespace {

enum class FieldKind { none, descriptive, technical };

struct Field {
    const char* namespaceUri;
    const char* name;
    FieldKind kind;
};

constexpr const char* kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr const char* kPdfANamespace = "http://www.aiim.org/pdfa/ns/id/";

// The properties that say how the file was made (technical) or what it is (none: its format and
// identifiers). Every other property (the information dictionary's descriptive keys, the rights owner, the
// edit history, a company's own schema) is descriptive: a writer may put a person's name in any of them.
constexpr Field kKnownFields[] = {
    {"http://ns.adobe.com/pdf/1.3/", "Producer", FieldKind::technical},
    {"http://ns.adobe.com/xap/1.0/", "CreateDate", FieldKind::technical},
    {"http://ns.adobe.com/xap/1.0/", "ModifyDate", FieldKind::technical},
    {"http://ns.adobe.com/xap/1.0/", "MetadataDate", FieldKind::technical},
    {"http://ns.adobe.com/pdf/1.3/", "PDFVersion", FieldKind::none},
    {"http://purl.org/dc/elements/1.1/", "format", FieldKind::none},
    {"http://ns.adobe.com/xap/1.0/mm/", "DocumentID", FieldKind::none},
    {"http://ns.adobe.com/xap/1.0/mm/", "InstanceID", FieldKind::none},
    {"http://ns.adobe.com/xap/1.0/mm/", "VersionID", FieldKind::none},
    {"http://ns.adobe.com/xap/1.0/mm/", "RenditionClass", FieldKind::none},
};

FieldKind kindOf(QStringView namespaceUri, QStringView name) {
    // A PDF/A conformance claim is what the file is.
    if (namespaceUri == QLatin1StringView(kPdfANamespace)) return FieldKind::none;
    for (const Field& field : kKnownFields) {
        if (namespaceUri == QLatin1StringView(field.namespaceUri) && name == QLatin1StringView(field.name))
            return field.kind;
    }
    return FieldKind::descriptive;
}

// Attributes of the RDF syntax (rdf:about, rdf:parseType, xml:lang) say nothing; rdf:resource is a value.
bool isValueAttribute(const QXmlStreamAttribute& attribute) {
    if (attribute.namespaceUri() == QLatin1StringView(kXmlNamespace)) return false;
    if (attribute.namespaceUri() == QLatin1StringView(kRdfNamespace))
        return attribute.name() == QLatin1StringView("resource");
    return true;
}

bool isDescription(const QXmlStreamReader& reader) {
    return reader.namespaceUri() == QLatin1StringView(kRdfNamespace) &&
           reader.name() == QLatin1StringView("Description");
}

void note(XmpDocumentFields& fields, FieldKind kind, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    if (kind == FieldKind::descriptive) fields.descriptive = true;
    if (kind == FieldKind::technical) fields.technical = true;
}

// The whole value of the property element the reader stands on, its text and the values of its own and its
// children's attributes (a structure written in the short form), read to the property's end.
QString propertyValue(QXmlStreamReader& reader) {
    QString value;
    int depth = 0;
    do {
        if (reader.isStartElement()) {
            ++depth;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (!isValueAttribute(attribute)) continue;
                value += attribute.value();
                value += u' ';
            }
        } else if (reader.isEndElement()) {
            --depth;
        } else if (reader.isCharacters()) {
            value += reader.text();
        }
    } while (depth > 0 && !reader.atEnd() && reader.readNext() != QXmlStreamReader::Invalid);
    return value;
}

// The properties of the description the reader stands on, as attributes and as child elements.
void readDescription(QXmlStreamReader& reader, XmpDocumentFields& fields) {
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (isValueAttribute(attribute))
            note(fields, kindOf(attribute.namespaceUri(), attribute.name()), attribute.value().toString());
    }
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) return;
        if (token != QXmlStreamReader::StartElement) continue;
        const FieldKind kind = kindOf(reader.namespaceUri(), reader.name());
        note(fields, kind, propertyValue(reader));
    }
}

}  // namespace

XmpDocumentFields XmpDocumentFields::of(const QByteArray& packet) {
    XmpDocumentFields fields;
    QXmlStreamReader reader(packet);
    while (!reader.atEnd() && !(fields.descriptive && fields.technical)) {
        if (reader.readNext() == QXmlStreamReader::StartElement && isDescription(reader))
            readDescription(reader, fields);
    }
    return fields;
}

}  // namespace nuvra
