#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace nuvra {

struct OfficePackageDirectory;
class FileHandle;

// Parts of an office package that keep a person's data outside the properties parts, and stay in a copy
// because the document refers to them: the custom XML data items (a server's owner and editor, a cover
// page's company) and the attached template's path (a folder under a user's name). The copy keeps each
// part, neutral: a data item holds its root element alone, the template is named without its folder.
struct OpenXmlPersonalParts {
    enum class Kind { customData, attachedTemplate };
    struct Part {
        QString name;
        Kind kind;
    };

    // The package's parts that hold such data, each read whole within the reference document bound. A part
    // that cannot be read as XML counts as holding data. Throws TaskCancelled, else as the ZIP reader.
    static QList<Part> find(const OfficePackageDirectory& directory, FileHandle& file);

    // The neutral content of a part that find() named. Throws ArchiveError::metadataSanitizationFailed when
    // the part is not well-formed XML.
    static QByteArray neutralised(const QString& partName, const QByteArray& content);
};

}  // namespace nuvra
