#pragma once

#include <QString>
#include <QStringList>

#include "Metadata/Isolation/ReadingChildProcess.h"
#include "support/TestFiles.h"

namespace nuvra::testsupport {

// Whether `name` in the temporary root is the work folder of a child that reads files.
inline bool isReadingChildWorkFolder(const QString& name) {
    return name.startsWith(QString(nuvra::ReadingChildProcess::kWorkFolderPrefix) + u'-');
}

// What a job left in the temporary root: every entry but the work folders of the idle children that read
// pictures (each keeps its folder while it waits for the next file and takes it along when it ends).
inline QStringList leftInTemporaryRoot(const QString& root) {
    QStringList left = entriesOf(root);
    left.removeIf(isReadingChildWorkFolder);
    return left;
}

}  // namespace nuvra::testsupport
