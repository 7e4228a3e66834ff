// What the built `nuvra-bench` reading commands tell a person when a vault, a destination or an item is not
// what it should be: the real reason, naming what is at fault, never the advice of another failure (a wrong
// password for a damaged item, "not a vault" for a vault that is gone).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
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

#include "FileService/TemporaryBaseFixture.h"
#include "NuvraBenchBinary.h"
#include "Vault/HostileVaults.h"
#include "support/TinyPictures.h"

namespace nuvra {
namespace {

using testsupport::cheapestArgon2;
using testsupport::nuvraBenchBinary;

struct MessagesRun {
    int exitCode = -1;
    nlohmann::json report;
    QByteArray err;

    // The last report the tool printed on its standard error: `pack` prints the item's path on a line after it.
    nlohmann::json errorReport() const {
        nlohmann::json found;
        for (const QByteArray& line : err.split('\n'))
            if (line.startsWith('{')) found = nlohmann::json::parse(line.toStdString(), nullptr, false);
        return found;
    }
};

constexpr const char* kMessagesPassword = "şifre";

class NuvraBenchMessagesTest : public TemporaryBaseFixture {
protected:
    void SetUp() override {
        TemporaryBaseFixture::SetUp();
        if (!QFileInfo(nuvraBenchBinary()).isExecutable()) GTEST_SKIP() << "nuvra-bench is not built";
        ASSERT_TRUE(QDir().mkpath(scratch() + "/src/Kasa"));
        writeFile(scratch() + "/src/Kasa/a.txt", QByteArray("satır\n").repeated(2'000));
    }

    // Runs the tool in Turkish with no stored settings of the user's; the report is the last line printed.
    MessagesRun bench(const QStringList& arguments, const QString& temporaryBase = {}) {
        QProcess process;
        QProcessEnvironment environment = testsupport::turkishEnvironment(scratch() + "/config");
        if (!temporaryBase.isEmpty()) environment.insert("NUVRA_TEMP_BASE", temporaryBase);
        process.setProcessEnvironment(environment);
        process.start(nuvraBenchBinary(), arguments);  // inherits NUVRA_TEMP_BASE
        process.write(QByteArray(kMessagesPassword) + "\n");
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(300'000));
        MessagesRun run{process.exitCode(), {}, process.readAllStandardError()};
        const QByteArray out = process.exitCode() == 0 ? process.readAllStandardOutput() : run.err;
        const QList<QByteArray> lines = out.trimmed().split('\n');
        run.report = nlohmann::json::parse(lines.last().toStdString(), nullptr, false);
        return run;
    }

    // The folder's vault, packed once: at the cheapest cost unless the test needs a user's.
    QString packed(bool usersCost = false) {
        const QString vault = scratch() + "/v.nv";
        if (!QFileInfo::exists(vault)) {
            const MessagesRun run = bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", vault} +
                                          (usersCost ? QStringList() : cheapestArgon2()));
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        }
        return vault;
    }

    QStringList rootEntries() const {
        return QDir(rootPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

std::string namedMessage(const char* reason, const QString& item, const char* advice) {
    return std::string(reason) + "\nÖğe: " + item.toStdString() + "\n\nNe yapabilirsiniz:\n" + advice;
}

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
    ASSERT_TRUE(QDir().mkpath(readOnly));
    const bool mounted = ::mount("tmpfs", QFile::encodeName(readOnly).constData(), "tmpfs", MS_RDONLY, "size=1m") == 0;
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
    if (mounted) ::umount2(QFile::encodeName(readOnly).constData(), MNT_DETACH);
    if (!mounted) GTEST_SKIP() << "no read-only mount (needs root); the missing folder was checked";
}

// A vault's destination folder that is missing, a file or behind a link to nothing is named with what is wrong
// with it, for `pack` and `create` alike: never the advice to choose the sources again.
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
                       "/döngü var olmayan bir konumu gösteren bir bağlantı.")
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
    ASSERT_TRUE(QDir().mkpath(readOnly));
    const bool mounted = ::mount("tmpfs", QFile::encodeName(readOnly).constData(), "tmpfs", MS_RDONLY, "size=1m") == 0;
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
        cases.push_back({"a read-only disk", readOnly + "/geçici", "Geçici klasör salt okunur bir diskte; oraya yazılamıyor."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MessagesRun run =
            bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", scratch() + "/v.nv"} + cheapestArgon2(), c.base);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const nlohmann::json report = run.errorReport();
        const std::string message = report.value("error", "");
        EXPECT_EQ(message.substr(0, message.find('\n')), c.reason) << run.err.toStdString();
        EXPECT_NE(message.find(advice), std::string::npos) << message;
        EXPECT_FALSE(QFileInfo::exists(scratch() + "/v.nv"));
    }
    if (mounted) ::umount2(QFile::encodeName(readOnly).constData(), MNT_DETACH);
}

// A destination disk too small for the vault is named: the folder, not the temporary one.
TEST_F(NuvraBenchMessagesTest, AFullDestinationIsNamed) {
    const QString full = scratch() + "/dolu";
    ASSERT_TRUE(QDir().mkpath(full));
    if (::mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small disk to fill (mounting needs root)";
    QByteArray noise(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    writeFile(scratch() + "/src/Kasa/büyük.bin", noise);
    const MessagesRun run = bench(QStringList{"pack", scratch() + "/src/Kasa", "--out", full + "/v.nv"} + cheapestArgon2());
    ::umount2(QFile::encodeName(full).constData(), MNT_DETACH);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const nlohmann::json report = run.errorReport();
    const std::string message = report.value("error", "");
    EXPECT_EQ(message.substr(0, message.find("\n\n")), "Bu işlem için yeterli boş disk alanı yok.\nÖğe: " + full.toStdString())
        << run.err.toStdString();
}

// An item in a chosen folder that is no file nor folder is named with what it is, and that such items are
// not packed: never the advice about the save location or the opening's title.
TEST_F(NuvraBenchMessagesTest, AnItemThatIsNoFileNorFolderIsNamedWithWhatItIs) {
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        const char* message;
    };
    const auto link = [](const char* target) {
        return [target](const QString& path) { return QFile::link(QString::fromUtf8(target), path); };
    };
    const Case cases[] = {
        {"a link", [&](const QString& path) { return QFile::link(scratch() + "/src/Kasa/a.txt", path); },
         "Bu öğe bir sembolik bağlantı; bağlantılar kasaya konmaz."},
        {"a link to nothing", link("/yok/hiç"),
         "Bu öğe var olmayan bir konumu gösteren bir bağlantı; bağlantılar kasaya konmaz."},
        {"a link to itself", [](const QString& path) { return QFile::link(path, path); },
         "Bu öğe kendi kendini gösteren bir bağlantı döngüsü; bağlantılar kasaya konmaz."},
        {"a pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "Bu öğe bir adlandırılmış kanal (FIFO); bu tür öğeler kasaya konmaz."},
        {"a socket",
         [](const QString& path) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(path);
             if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path)) return false;
             std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
             ::close(fd);
             return bound;
         },
         "Bu öğe bir soket; bu tür öğeler kasaya konmaz."},
        // A device node needs root: the row is passed over elsewhere.
        {"a device",
         [](const QString& path) {
             return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         "Bu öğe bir aygıt dosyası; bu tür öğeler kasaya konmaz."},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = scratch() + QStringLiteral("/tuhaf-%1").arg(index++);
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + "/a.txt", "içerik");
        const QString item = folder + "/öğe";
        if (!c.make(item)) continue;
        const MessagesRun run = bench(QStringList{"pack", folder, "--out", scratch() + "/tuhaf.nv"} + cheapestArgon2());
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const nlohmann::json report = run.errorReport();
        EXPECT_EQ(report.value("error", ""),
                  namedMessage(c.message, item, "Öğeyi seçimden veya bulunduğu klasörden çıkarıp yeniden deneyin."))
            << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(scratch() + "/tuhaf.nv"));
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
