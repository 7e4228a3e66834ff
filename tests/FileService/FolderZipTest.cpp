/*
 * Packs folders made in a test tree with FileService::zipDirectory and has unzip and Python's
 * zipfile read the result, so the archive is not judged by the code that wrote it. Other tests
 * look at the planned entries alone, at failures that must leave an existing output as it was, and
 * at merging one folder into another. The fixture's document folder serves both the packing and
 * the planning test.
 */
#include <gtest/gtest.h>

#include "support/ArchiveTestTree.h"
#include "Core/SystemError.h"
#include "FileService/FileService.h"
#include "FileService/Zip/ZIPArchiveIndex.h"
#include "Models/ArchiveError.h"

namespace nuvra {
namespace {

using namespace archivetest;

class FolderZipTest : public ::testing::Test {
protected:
    // The unpacked parts of a tiny word-processing document.
    QString documentFolder() {
        const QString folder = m_tree.folder("document");
        m_tree.file("document/[Content_Types].xml",
                    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "content-types\"/>");
        m_tree.file("document/_rels/.rels", "<?xml version=\"1.0\"?><Relationships/>");
        m_tree.file("document/word/document.xml", QByteArray(20000, 'w'));
        m_tree.file("document/word/_rels/document.xml.rels", "<Relationships/>");
        // A folder with nothing in it: no file path implies it, so it survives only if it gets an
        // entry of its own, "word/media/".
        m_tree.folder("document/word/media");
        return folder;
    }

    ArchiveTestTree m_tree;
    FileService m_service;
};

TEST_F(FolderZipTest, AnUnpackedDocumentIsRebuiltWhole) {
    const QString folder = documentFolder();
    const QString output = m_tree.path("rebuilt.docx");
    m_tree.file("rebuilt.docx", "an older file that is replaced");
    m_service.zipDirectory(folder, output, CompressionLevel::normal);

    const ProcessResult unzip = run("unzip", {"-t", output});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.toStdString();
    // A failed assert ends Python with a non-zero exit code, and its message lands in the output
    // shown below. On success the output is just the entry names, one to a line.
    const ProcessResult python = run("python3", {"-c",
                                                 "import sys, zipfile\n"
                                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                                 "assert z.testzip() is None\n"
                                                 "print('\\n'.join(z.namelist()))\n"
                                                 "assert z.read('_rels/.rels').startswith(b'<?xml')\n"
                                                 "assert b'Types' in z.read('[Content_Types].xml')\n",
                                                 output});
    ASSERT_EQ(python.exitCode, 0) << python.output.toStdString();
    QStringList names = python.output.split('\n', Qt::SkipEmptyParts);
    // The order in which the folder is walked is not part of the test, so the names are sorted
    // before comparing.
    names.sort();
    // The names start inside the packed folder, without "document/", because a word processor
    // looks for "[Content_Types].xml" at the top of the archive.
    EXPECT_EQ(names, (QStringList{"[Content_Types].xml", "_rels/", "_rels/.rels", "word/", "word/_rels/",
                                  "word/_rels/document.xml.rels", "word/document.xml", "word/media/"}));
    // Nothing is left beside the output.
    EXPECT_EQ(QDir(m_tree.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"document", "rebuilt.docx"}));
    // One hex digit for the group and one for others: neither may have any access to the output.
    EXPECT_EQ(QFileInfo(output).permissions() & 0x0077, 0);
}

TEST_F(FolderZipTest, AnEmptyFolderFailsAndLeavesTheOutputUntouched) {
    const QString empty = m_tree.folder("empty");
    const QString output = m_tree.file("out.zip", "previous");
    try {
        m_service.zipDirectory(empty, output);
        ADD_FAILURE() << "no failure";
    } catch (const SystemError& error) {
        // An empty folder is reported as a SystemError with the service's own domain and code, not
        // as a POSIX errno.
        EXPECT_EQ(error.domain(), "FileService.Zip");
        EXPECT_EQ(error.code(), 1001);
        EXPECT_FALSE(error.text().isEmpty());
    }
    EXPECT_EQ(readAll(output), QByteArray("previous"));
}

TEST_F(FolderZipTest, AWalkFailureLeavesTheOutputUntouched) {
    m_tree.file("withLink/a.txt", "a");
    // A link inside the folder is what makes the walk fail, although it leads to an ordinary file
    // in the same folder.
    m_tree.symlink("withLink/b", m_tree.path("withLink/a.txt"));
    const QString output = m_tree.file("out.zip", "previous");
    EXPECT_THROW(m_service.zipDirectory(m_tree.path("withLink"), output), ArchiveError);
    EXPECT_EQ(readAll(output), QByteArray("previous"));
    // withLink is a folder and is not counted, so the one file is out.zip. A temporary file left
    // behind, hidden or not, would make it two.
    EXPECT_EQ(QDir(m_tree.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(FolderZipTest, EntriesCarryTheContentAtTopLevel) {
    const FolderZipEntries planned = m_service.zipEntries(documentFolder(), CompressionLevel::max);
    QStringList paths;
    for (const StreamingZipEntry& entry : planned.entries) {
        paths.append(entry.path);
        EXPECT_EQ(entry.compressionLevel, CompressionLevel::max);
        // Comparing the two conditions checks both directions: a folder has no content provider,
        // and a file must have one.
        EXPECT_EQ(entry.provider == nullptr, entry.isDirectory);
    }
    EXPECT_TRUE(paths.contains("[Content_Types].xml"));
    EXPECT_TRUE(paths.contains("_rels/.rels"));
    EXPECT_FALSE(paths.contains("document"));
    EXPECT_TRUE(planned.temporaryArtifacts.isEmpty());
}

TEST_F(FolderZipTest, MergingAFolderIntoAnother) {
    m_tree.file("source/a.txt", "new a");
    m_tree.file("source/.hidden", "not copied");
    m_tree.file("source/Sub/b.txt", "new b");
    m_tree.file("source/Linked/c.txt", "c");
    m_tree.file("dest/a.txt", "old a");
    m_tree.file("dest/keep.txt", "kept");
    const QString outside = m_tree.folder("outside");
    // If the merge wrote through this link, c.txt would land in the outside folder, which is
    // checked to be empty below.
    m_tree.symlink("dest/Linked", outside);  // must be replaced, not followed

    FileService::copyDirectoryContents(m_tree.path("source"), m_tree.path("dest"));
    EXPECT_EQ(readAll(m_tree.path("dest/a.txt")), QByteArray("new a"));
    EXPECT_EQ(readAll(m_tree.path("dest/keep.txt")), QByteArray("kept"));
    EXPECT_EQ(readAll(m_tree.path("dest/Sub/b.txt")), QByteArray("new b"));
    EXPECT_FALSE(QFileInfo::exists(m_tree.path("dest/.hidden")));
    EXPECT_FALSE(QFileInfo(m_tree.path("dest/Linked")).isSymLink());
    EXPECT_EQ(readAll(m_tree.path("dest/Linked/c.txt")), QByteArray("c"));
    EXPECT_TRUE(QDir(outside).isEmpty());
    // Hidden items are listed too, so a copied ".hidden" or a leftover of the replacement would
    // show.
    QStringList merged = QDir(m_tree.path("dest")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    merged.sort();
    EXPECT_EQ(merged, (QStringList{"Linked", "Sub", "a.txt", "keep.txt"}));
}

}  // namespace
}  // namespace nuvra
