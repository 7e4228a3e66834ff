#pragma once

#include <QDir>
#include <QStringList>

#include "FileService/TemporaryBaseFixture.h"
#include "support/ZipTestSupport.h"

namespace nuvra::metadatatest {

using ziptest::runTool;
using ziptest::ToolResult;

// The items of the temporary root that metadata work could leave behind.
inline QStringList metadataWorkingItems(const QString& root) {
    return QDir(root).entryList(
        {QStringLiteral("metadata-clean-*"), QStringLiteral("metadata-scan-*"), QStringLiteral("metadata-trial-*")},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// One case of a table of files: a folder of its own, "<scratch>/case<N>/Dosyalar", made here, and the path of
// the case's file in it.
struct CaseFile {
    QString folder;
    QString file;
};
inline CaseFile caseFile(const QString& scratch, int number, const char* name) {
    const QString folder = scratch + QStringLiteral("/case%1/Dosyalar").arg(number);
    EXPECT_TRUE(QDir().mkpath(folder));
    return {folder, folder + u'/' + QLatin1String(name)};
}

// The entry names that `unzip -Z1` lists for an archive, the independent reader's view.
inline QStringList unzipNames(const QString& archive) {
    const ToolResult listed = runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    EXPECT_EQ(listed.exitCode, 0) << listed.output.toStdString();
    QStringList names = listed.output.split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

// What bsdtar extracts of an archive it reads as a stream, from a pipe (bsdtar -xOf -): every part whose local
// header it meets in turn, under that header's name, whatever the directory lists. Its messages too.
inline QString streamedParts(const QString& archive) {
    return runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat -- \"$1\" | bsdtar -xOf -"),
                                          QStringLiteral("sh"), archive})
        .output;
}

}  // namespace nuvra::metadatatest
