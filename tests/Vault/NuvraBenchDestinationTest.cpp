// Where the built `nuvra-bench` writes what it takes out of a vault (extract, export, export-item), when that
// place is not what it should be: a link to nothing or a loop of links in its way, a full disk, a name already
// taken at the file system's limit. The refusal names the place and its fault, and removes nothing of the
// user's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <string>

#include "NuvraBenchMessagesFixture.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::MessagesRun;
using testsupport::namedMessage;

class NuvraBenchDestinationTest : public testsupport::NuvraBenchMessagesFixture {};

// A destination that is a link to nothing or a loop of links is refused with what it is, and the link is
// left as it was: a refused extraction or export removes nothing of the user's.
TEST_F(NuvraBenchDestinationTest, ADestinationLinkIsNamedForWhatItIsAndKept) {
    const QString vault = packed();
    struct Case {
        const char* name;
        QString target;
        const char* fault;
    };
    const QString link = scratch() + "/bağ";
    const Case cases[] = {
        {"a link to nothing", "/yok/hiç", "var olmayan bir konumu gösteren bir bağlantı."},
        {"a link to itself", link, "bir bağlantı döngüsü; hiçbir konuma varmıyor."},
    };
    const struct {
        const char* command;
        const char* key;  // the report's field of the message: the engine's alert for an item's export
    } commands[] = {{"extract", "error"}, {"export", "error"}, {"export-item", "alertMessage"}};
    for (const Case& c : cases) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(c.name) + ", " + command.command);
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(c.target, link));
            QStringList arguments{command.command, vault, link};
            if (std::string(command.command) == "export-item") arguments << "Kasa/a.txt";
            const MessagesRun run = bench(arguments);
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            const std::string reason = "Hedef klasör oluşturulamıyor: yolundaki " + link.toStdString() + ' ' + c.fault;
            EXPECT_EQ(run.report.value(command.key, ""),
                      namedMessage(reason.c_str(), link,
                                   "Bağlantıyı düzeltin veya var olan bir klasörün içinde bir hedef seçin."))
                << run.err.toStdString();
            EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(c.target).absoluteFilePath());
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the user's link was removed";
            EXPECT_EQ(rootEntries(), QStringList());
        }
    }
}

// A disk too small for what is taken out is named by the folder the user named, as a vault's is.
TEST_F(NuvraBenchDestinationTest, AFullDiskIsNamedByTheFolder) {
    writeFile(scratch() + "/src/Kasa/büyük.bin", testsupport::randomBytes(1 << 20, 31));
    const QString vault = packed();
    const QString full = scratch() + "/dolu";
    if (!mountSmallDisk(full, false, "size=64k")) GTEST_SKIP() << "no small disk to fill (mounting needs root)";
    struct Case {
        const char* command;
        QString destination;  // given to the command
        QString named;        // the folder the message names
        const char* key;      // the report's field of the message: the engine's alert for an export
    };
    const Case cases[] = {
        {"extract", full + "/çıktı", full + "/çıktı", "error"},
        {"export", full, full, "alertMessage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const MessagesRun run = bench({c.command, vault, c.destination});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const std::string message = run.report.value(c.key, "");
        EXPECT_EQ(message.substr(0, message.find("\n\n")),
                  "Diskte yeterli boş alan yok.\nÖğe: " + c.named.toStdString())
            << run.err.toStdString();
        EXPECT_EQ(QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(rootEntries(), QStringList());
    }
}

// An item whose name is at the file system's limit, exported into a folder that already has it, gets the next
// numbered name with its stem shortened to make room: never a name too long to make.
TEST_F(NuvraBenchDestinationTest, AnItemAtTheNameLimitIsExportedBesideItsNamesake) {
    const QString name = QString(125, u'ş') + "a.txt";
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    writeFile(scratch() + "/src/Kasa/" + name, "uzun adlı");
    const QString vault = packed();
    const QString out = scratch() + "/çıktı";
    ASSERT_TRUE(QDir().mkpath(out));
    const QString numbered = QString(124, u'ş') + " 2.txt";
    for (const QString& expected : {name, numbered}) {
        SCOPED_TRACE(expected.toStdString());
        const MessagesRun run = bench({"export-item", vault, out, "Kasa/" + name});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(QString::fromStdString(run.report.value("path", "")), out + u'/' + expected) << run.err.toStdString();
    }
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({numbered, name}));
    QFile copy(out + u'/' + numbered);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("uzun adlı"));
    EXPECT_EQ(rootEntries(), QStringList());
}

}  // namespace
}  // namespace nuvra
