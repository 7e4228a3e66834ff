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

// The XMP properties that carry what the information dictionary's keys carry.
constexpr Field kFields[] = {
    {"http://purl.org/dc/elements/1.1/", "title", FieldKind::descriptive},
    {"http://purl.org/dc/elements/1.1/", "creator", FieldKind::descriptive},
    {"http://purl.org/dc/elements/1.1/", "description", FieldKind::descriptive},
    {"http://purl.org/dc/elements/1.1/", "subject", FieldKind::descriptive},
    {"http://ns.adobe.com/pdf/1.3/", "Keywords", FieldKind::descriptive},
    {"http://ns.adobe.com/xap/1.0/", "CreatorTool", FieldKind::descriptive},
    {"http://ns.adobe.com/pdf/1.3/", "Producer", FieldKind::technical},
    {"http://ns.adobe.com/xap/1.0/", "CreateDate", FieldKind::technical},
    {"http://ns.adobe.com/xap/1.0/", "ModifyDate", FieldKind::technical},
    {"http://ns.adobe.com/xap/1.0/", "MetadataDate", FieldKind::technical},
};

FieldKind kindOf(QStringView namespaceUri, QStringView name) {
    for (const Field& field : kFields) {
        if (namespaceUri == QLatin1StringView(field.namespaceUri) && name == QLatin1StringView(field.name))
            return field.kind;
    }
    return FieldKind::none;
}

void note(XmpDocumentFields& fields, FieldKind kind, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    if (kind == FieldKind::descriptive) fields.descriptive = true;
    if (kind == FieldKind::technical) fields.technical = true;
}

}  // namespace

XmpDocumentFields XmpDocumentFields::of(const QByteArray& packet) {
    XmpDocumentFields fields;
    QXmlStreamReader reader(packet);
    while (!reader.atEnd() && !(fields.descriptive && fields.technical)) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        // A property written in the short form, as an attribute of its description.
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            note(fields, kindOf(attribute.namespaceUri(), attribute.name()), attribute.value().toString());
        const FieldKind kind = kindOf(reader.namespaceUri(), reader.name());
        if (kind != FieldKind::none) note(fields, kind, reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return fields;
}

}  // namespace nuvra
