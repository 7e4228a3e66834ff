// What the built `nuvra-bench` reading commands tell a person when a vault, a destination or an item is not
// what it should be: the real reason, naming what is at fault, never the advice of another failure (a wrong
// password for a damaged item, "not a vault" for a vault that is gone).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "NuvraBenchMessagesFixture.h"
#include "Vault/HostileVaults.h"
#include "support/TinyPictures.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::nuvraBenchBinary;

using testsupport::kMessagesPassword;
using testsupport::MessagesRun;
using testsupport::namedMessage;

class NuvraBenchMessagesTest : public testsupport::NuvraBenchMessagesFixture {};

// A vault path with nothing there is a vault that is no longer where it was, not a file that is no vault.
TEST_F(NuvraBenchMessagesTest, AVaultThatIsGoneIsNamedAsGone) {
    const QString gone = scratch() + "/yok.nv";
    const MessagesRun run = bench({"open", gone});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.report["engine"].value("alertMessage", ""),
              namedMessage("Seçilen dosya artık bulunduğu konumda yok.", gone, "Dosyayı yeniden seçin."))
        << run.err.toStdString();
}

// Every reading command reports a failure with the text the application shows, the error itself as detail.
TEST_F(NuvraBenchMessagesTest, ReadingCommandsSayWhatTheApplicationSays) {
    const QString gone = scratch() + "/yok.nv";
    const std::string goneMessage =
        namedMessage("Seçilen dosya artık bulunduğu konumda yok.", gone, "Dosyayı yeniden seçin.");
    for (const char* command : {"open", "verify", "extract"}) {
        SCOPED_TRACE(command);
        QStringList arguments{command, gone};
        if (QByteArrayView(command) == "extract") arguments << scratch() + "/çıktı";
        const MessagesRun run = bench(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(run.report.value("error", ""), goneMessage) << run.err.toStdString();
        EXPECT_NE(run.report.value("detail", "").find("POSIX 2"), std::string::npos) << run.err.toStdString();
    }
    // A file where the export's folder was to be made.
    const QString taken = scratch() + "/dosya";
    writeFile(taken, "dolu");
    const MessagesRun exported = bench({"export", packed(), taken});
    EXPECT_EQ(exported.exitCode, 1) << exported.err.toStdString();
    EXPECT_EQ(exported.report.value("error", ""),
              namedMessage("Aynı isimde bir dosya zaten var.", taken, "Farklı bir ad veya konum seçin."))
        << exported.err.toStdString();
    EXPECT_EQ(rootEntries(), QStringList());
}

// Whether the process has its own handler for `signal`: its mask of caught signals says so.
bool catchesSignal(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

struct StopCase {
    const char* name;
    const char* arguments;  // "@" stands for the test's folder, "$" for the packed vault
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class NuvraBenchStopMessageTest : public NuvraBenchMessagesTest, public ::testing::WithParamInterface<StopCase> {};

// A stop that comes while a command works is reported as the application reports a cancel, never by silence
// or a word of the tool's own.
TEST_P(NuvraBenchStopMessageTest, AnInterruptedCommandSaysItWasCancelled) {
    // Large enough that opening or packing is still at work when the signal comes; the pictures keep the
    // audit's children busy meanwhile.
    writeFile(scratch() + "/src/Kasa/gürültü.bin", testsupport::randomBytes(32 * 1024 * 1024, 23));
    for (int i = 0; i < 40; ++i)
        writeFile(scratch() + QStringLiteral("/src/Kasa/resim-%1.jpg").arg(i), testsupport::tinyJpeg());
    QString arguments = QString::fromUtf8(GetParam().arguments).replace(u'@', scratch());
    // Opening derives at a user's cost, so that it is still at work when the signal comes.
    if (arguments.contains(u'$')) arguments.replace(u'$', packed(true));

    QProcess process;
    process.setProcessEnvironment(testsupport::turkishEnvironment(scratch() + "/config"));
    ASSERT_TRUE(testsupport::startNuvraBenchWithPassword(process, arguments.split(u' ')));
    // The signal comes as soon as the tool takes it as a request to stop (its default would end the process).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!catchesSignal(process.processId(), SIGTERM) && process.state() != QProcess::NotRunning &&
           std::chrono::steady_clock::now() < deadline)
        process.waitForFinished(1);
    ASSERT_NE(process.state(), QProcess::NotRunning) << process.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(300'000));

    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    const nlohmann::json report = nlohmann::json::parse(err.trimmed().split('\n').last().toStdString(), nullptr, false);
    ASSERT_TRUE(report.is_object()) << "no report: " << err.toStdString();
    EXPECT_EQ(report.value("error", ""), "İşlem iptal edildi.") << err.toStdString();
    EXPECT_EQ(report.value("errorCase", ""), "cancelled") << err.toStdString();
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(rootEntries(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Commands, NuvraBenchStopMessageTest,
                         ::testing::Values(StopCase{"Open", "open $"},
                                           StopCase{"Pack", "pack @/src/Kasa --out @/yeni.nv"},
                                           StopCase{"Create", "create @/src/Kasa --out @/yeni.nv"},
                                           StopCase{"Audit", "audit @/src/Kasa"}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The destination of an item export is looked at before anything is decrypted, and named with its own reason.
TEST_F(NuvraBenchMessagesTest, AnItemExportDestinationIsCheckedFirstAndNamed) {
    const QString vault = packed();
    const QString readOnly = scratch() + "/salt-okunur";
    const bool mounted = mountSmallDisk(readOnly, true);
    struct Case {
        const char* name;
        QString folder;
        std::string message;
    };
    std::vector<Case> cases{
        {"a folder that does not exist", scratch() + "/yok",
         namedMessage("Seçilen hedef klasör yok.", scratch() + "/yok", "Var olan bir klasör seçin.")},
    };
    if (mounted)
        cases.push_back({"a read-only disk", readOnly,
                         namedMessage("Bu konum salt okunur bir diskte; buraya yazılamıyor.", readOnly,
                                      "Farklı bir ad veya konum seçin.")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MessagesRun run = bench({"export-item", vault, c.folder, "Kasa/a.txt"});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(run.report.value("alertMessage", ""), c.message) << run.err.toStdString();
        EXPECT_EQ(rootEntries(), QStringList());
    }
    if (!mounted) GTEST_SKIP() << "no read-only mount (needs root); the missing folder was checked";
}

// A vault's destination folder that is missing, a file, or behind a link to nothing or a loop of links is
// named with what is wrong with it, for `pack` and `create` alike: never the advice to choose the sources
// again.
TEST_F(NuvraBenchMessagesTest, AVaultDestinationIsNamedWithWhatIsWrongWithIt) {
    writeFile(scratch() + "/dosya.txt", "dolu");
    ASSERT_TRUE(QFile::link(scratch() + "/gitmiş", scratch() + "/bağ"));
    ASSERT_TRUE(QFile::link(scratch() + "/döngü", scratch() + "/döngü"));
    struct Case {
        const char* name;
        QString out;
        std::string message;
    };
    const QString missing = scratch() + "/yok/alt";
    const Case cases[] = {
        {"a folder that does not exist", missing + "/v.nv",
         namedMessage("Seçilen hedef klasör yok.", missing, "Var olan bir klasör seçin.")},
        {"a link to nothing", scratch() + "/bağ/v.nv",
         namedMessage(("Hedef klasör oluşturulamıyor: yolundaki " + scratch() +
                       "/bağ var olmayan bir konumu gösteren bir bağlantı.")
                          .toStdString()
                          .c_str(),
                      scratch() + "/bağ", "Bağlantıyı düzeltin veya var olan bir klasörün içinde bir hedef seçin.")},
        {"a link to itself", scratch() + "/döngü/v.nv",
         namedMessage(("Hedef klasör oluşturulamıyor: yolundaki " + scratch() +
                       "/döngü bir bağlantı döngüsü; hiçbir konuma varmıyor.")
                          .toStdString()
                          .c_str(),
                      scratch() + "/döngü", "Bağlantıyı düzeltin veya var olan bir klasörün içinde bir hedef seçin.")},
        {"a file", scratch() + "/dosya.txt/v.nv",
         namedMessage(("Hedef klasör oluşturulamıyor: yolundaki " + scratch() + "/dosya.txt bir dosya, klasör değil.")
                          .toStdString()
                          .c_str(),
                      scratch() + "/dosya.txt", "Var olan bir klasörün içinde bir hedef seçin.")},
    };
    for (const char* command : {"pack", "create"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ": " + c.name);
            // The request is refused before any key is derived.
            const MessagesRun run = bench({command, scratch() + "/src/Kasa", "--out", c.out});
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            const nlohmann::json report = run.errorReport();
            ASSERT_TRUE(report.is_object()) << run.err.toStdString();
            EXPECT_EQ(report.value("error", ""), c.message) << run.err.toStdString();
            EXPECT_EQ(rootEntries(), QStringList());
        }
    }
}

// A temporary folder that cannot be made is named as the temporary folder, with the reason: never as a
// destination or a source, nor as an operation that "cannot be completed now".
TEST_F(NuvraBenchMessagesTest, AnUnusableTemporaryFolderIsNamedAsSuch) {
    const char* advice =
        "Geçici klasörün konumunu (XDG_CACHE_HOME veya NUVRA_TEMP_BASE) yazılabilir bir klasöre ayarlayıp yeniden "
        "deneyin.";
    writeFile(scratch() + "/dosya", "dolu");
    const QString readOnly = scratch() + "/salt-okunur";
    const bool mounted = mountSmallDisk(readOnly, true);
    struct Case {
        const char* name;
        QString base;
        const char* reason;
    };
    std::vector<Case> cases{
        {"a file", scratch() + "/dosya", "Geçici klasörün yerinde veya yolunda bir dosya var."},
        {"below a file", scratch() + "/dosya/alt", "Geçici klasörün yerinde veya yolunda bir dosya var."},
        {"under /proc", "/proc/nuvra-geçici", "Geçici klasör oluşturulamıyor veya açılamıyor."},
    };
    if (mounted)
        cases.push_back(
            {"a read-only disk", readOnly + "/geçici", "Geçici klasör salt okunur bir diskte; oraya yazılamıyor."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MessagesRun run =
            bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", scratch() + "/v.nv"} + cheapestArgon2(),
                  {{"NUVRA_TEMP_BASE", c.base}});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const nlohmann::json report = run.errorReport();
        const std::string message = report.value("error", "");
        EXPECT_EQ(message.substr(0, message.find('\n')), c.reason) << run.err.toStdString();
        EXPECT_NE(message.find(advice), std::string::npos) << message;
        EXPECT_FALSE(QFileInfo::exists(scratch() + "/v.nv"));
    }
}

// A destination disk too small for the vault is named: the folder, not the temporary one.
TEST_F(NuvraBenchMessagesTest, AFullDestinationIsNamed) {
    const QString full = scratch() + "/dolu";
    if (!mountSmallDisk(full, false, "size=64k")) GTEST_SKIP() << "no small disk to fill (mounting needs root)";
    QByteArray noise(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    writeFile(scratch() + "/src/Kasa/büyük.bin", noise);
    const MessagesRun run =
        bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", full + "/v.nv"} + cheapestArgon2());
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const nlohmann::json report = run.errorReport();
    const std::string message = report.value("error", "");
    EXPECT_EQ(message.substr(0, message.find("\n\n")),
              "Bu işlem için yeterli boş disk alanı yok.\nÖğe: " + full.toStdString())
        << run.err.toStdString();
}

// An item that cannot be packed (no file nor folder, a name that is not UTF-8), chosen or in a chosen folder,
// is named with what it is and that such items are not packed, by `pack` and `audit` alike: never the advice
// about the save location or the opening's title.
TEST_F(NuvraBenchMessagesTest, AnItemThatCannotBePackedIsNamedWithWhatItIs) {
    struct Case {
        const char* name;
        // Makes the item in the folder (or names one elsewhere) and answers its path as a message names it.
        std::function<std::optional<QString>(const QString& folder)> make;
        const char* message;
        const char* advice = "Öğeyi seçimden veya bulunduğu klasörden çıkarıp yeniden deneyin.";
    };
    const auto made = [](const QString& path, bool done) { return done ? std::optional<QString>(path) : std::nullopt; };
    const auto link = [made](const char* target) {
        return [made, target](const QString& folder) {
            return made(folder + "/öğe", QFile::link(QString::fromUtf8(target), folder + "/öğe"));
        };
    };
    const Case cases[] = {
        {"a link",
         [&](const QString& folder) {
             return made(folder + "/öğe", QFile::link(scratch() + "/src/Kasa/a.txt", folder + "/öğe"));
         },
         "Bu öğe bir sembolik bağlantı; bağlantılar kasaya konmaz."},
        {"a link to nothing", link("/yok/hiç"),
         "Bu öğe var olmayan bir konumu gösteren bir bağlantı; bağlantılar kasaya konmaz."},
        {"a link to itself",
         [made](const QString& folder) { return made(folder + "/öğe", QFile::link(folder + "/öğe", folder + "/öğe")); },
         "Bu öğe kendi kendini gösteren bir bağlantı döngüsü; bağlantılar kasaya konmaz."},
        {"a pipe",
         [made](const QString& folder) {
             return made(folder + "/öğe", ::mkfifo(QFile::encodeName(folder + "/öğe").constData(), 0600) == 0);
         },
         "Bu öğe bir adlandırılmış kanal (FIFO); bu tür öğeler kasaya konmaz."},
        {"a socket",
         [made](const QString& folder) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(folder + "/öğe");
             if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path)) return made({}, false);
             std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
             ::close(fd);
             return made(folder + "/öğe", bound);
         },
         "Bu öğe bir soket; bu tür öğeler kasaya konmaz."},
        // A device node needs root: the row is passed over elsewhere.
        {"a device",
         [made](const QString& folder) {
             return made(folder + "/öğe",
                         ::mknod(QFile::encodeName(folder + "/öğe").constData(), S_IFCHR | 0600, makedev(1, 3)) == 0);
         },
         "Bu öğe bir aygıt dosyası; bu tür öğeler kasaya konmaz."},
        {"the system's endless device, chosen", [](const QString&) { return std::optional<QString>("/dev/zero"); },
         "Bu öğe bir aygıt dosyası; bu tür öğeler kasaya konmaz."},
        {"a name that is not UTF-8",
         [made](const QString& folder) {
             const QByteArray name = QFile::encodeName(folder) + "/ad\xff.txt";
             const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
             if (fd >= 0) ::close(fd);
             return made(folder + "/ad\\xff.txt", fd >= 0);
         },
         "Bu öğenin adı geçerli UTF-8 değil; böyle adlar kasada korunamaz.",
         "Öğeyi yeniden adlandırın veya seçimden ya da bulunduğu klasörden çıkarıp yeniden deneyin."},
    };
    int index = 0;
    for (const Case& c : cases) {
        const QString folder = scratch() + QStringLiteral("/tuhaf-%1").arg(index++);
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + "/a.txt", "içerik");
        const std::optional<QString> item = c.make(folder);
        if (!item) continue;
        const QString chosen = item->startsWith(folder + u'/') ? folder : *item;
        for (const QStringList& arguments :
             {QStringList{"pack", chosen, "--out", scratch() + "/tuhaf.nv"} + cheapestArgon2(),
              QStringList{"audit", chosen}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + arguments.first().toStdString());
            const MessagesRun run = bench(arguments);
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            const nlohmann::json report = run.errorReport();
            EXPECT_EQ(report.value("error", ""), namedMessage(c.message, *item, c.advice)) << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(scratch() + "/tuhaf.nv"));
            EXPECT_EQ(rootEntries(), QStringList());
        }
    }
}

// A file that gives more than its stated size (the kernel's status file says 0 bytes and gives a page) is
// named with that it changed while it was read: never that the list of files could not be completed.
TEST_F(NuvraBenchMessagesTest, AFileThatGivesMoreThanItsSizeIsNamedAsChanged) {
    for (const char* file : {"/proc/self/status", "/proc/self/maps"}) {
        SCOPED_TRACE(file);
        const MessagesRun run = bench(QStringList{"pack", file, "--out", scratch() + "/proc.nv"} + cheapestArgon2());
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(run.errorReport().value("error", ""),
                  namedMessage("Bu dosya kasaya yazılırken değişti.", file,
                               "Dosyayı değiştiren işlem (indirme, kayıt) bittikten sonra yeniden deneyin."))
            << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(scratch() + "/proc.nv"));
        EXPECT_EQ(rootEntries(), QStringList());
    }
}

// An entry whose data does not decode to what it declares decrypted with the right password: exporting or
// previewing it names the damaged item, as the whole export does.
TEST_F(NuvraBenchMessagesTest, ADamagedEntryIsNamedByItemExportAndPreview) {
    const QByteArray content = QByteArray("içerik satırı\n").repeated(500);
    const auto damaged = [&](const char* how) {
        ziptest::RawEntry entry = ziptest::RawEntry::deflated("a.txt", content);
        if (QByteArrayView(how) == "crc") entry.crc ^= 1;
        if (QByteArrayView(how) == "size") entry.uncompressedSize -= 1;
        if (QByteArrayView(how) == "deflate") entry.data[entry.data.size() / 2] ^= char(0x5a);
        return entry;
    };
    for (const char* how : {"crc", "size", "deflate"}) {
        SCOPED_TRACE(how);
        std::vector<ziptest::RawEntry> entries{damaged(how)};
        testing::HostileVolume volume{{}, testing::catalogOf({testing::listedFile("a.txt", content)}, Date::now())};
        testing::appendSidecars(entries, volume.catalog);
        volume.zip = ziptest::RawArchive(entries).build();
        const QString vault = scratch() + "/bozuk-" + how + ".nv";
        testing::writeHostileVault(vault, volume, QString::fromUtf8(kMessagesPassword));
        const std::string message = namedMessage("Kasadaki öğelerden biri güvenli şekilde açılamıyor.", "a.txt",
                                                 "Bu kasayı güvenilir bir kaynaktan yeniden oluşturup tekrar deneyin.");

        const MessagesRun exported = bench({"export-item", vault, scratch(), "a.txt"});
        EXPECT_EQ(exported.exitCode, 1) << exported.err.toStdString();
        EXPECT_EQ(exported.report.value("alertMessage", ""), message) << exported.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(scratch() + "/a.txt"));

        const MessagesRun previewed = bench({"preview", vault, "a.txt"});
        EXPECT_EQ(previewed.exitCode, 1) << previewed.err.toStdString();
        EXPECT_EQ(previewed.report.value("error", ""), message) << previewed.err.toStdString();
        EXPECT_EQ(rootEntries(), QStringList());
    }
}

// From 1,500 items on, the list is filtered in the background after the opening; the listing waits for it.
TEST_F(NuvraBenchMessagesTest, ALargeVaultIsListed) {
    const QString many = scratch() + "/çok/Binler";
    ASSERT_TRUE(QDir().mkpath(many));
    for (int i = 0; i < 1'600; ++i) writeFile(many + QStringLiteral("/d-%1.txt").arg(i), QByteArray::number(i));
    const QString vault = scratch() + "/binler.nv";
    ASSERT_EQ(bench(QStringList{"pack", many, "--out", vault, "--compression", "fast"} + cheapestArgon2()).exitCode, 0);
    const MessagesRun run = bench({"open", vault});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.report["engine"]["rootListing"], nlohmann::json::array({"Binler/"})) << run.report.dump();
}

}  // namespace
}  // namespace nuvra
