// The message a person reads when a real vault is refused: hostile vaults written by our own ZIP writer and
// vault writer, refused by the health check, the export or the opening, each message naming the item at
// fault and the real reason, never the advice of another failure.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>

#include "Core/JsonCodec.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Health/HealthController.h"
#include "Engine/OpenedVaultFixture.h"
#include "Engine/Operations/FailureMessages.h"
#include "Engine/Operations/OperationController.h"
#include "Vault/VaultReadingSupport.h"
#include "support/ZipTestSupport.h"

namespace nuvra {
namespace {

using testing::OpenedVaultFixture;

// One item of a hostile vault: a folder, or a file with its content. `listed` changes what the manifest
// says about it; `unlisted` leaves it out of the manifest.
struct Item {
    QString path;
    bool folder = false;
    QByteArray content;
    // Left unset, the size and the hash are listed truthfully, so a row lies only about what it
    // sets.
    std::optional<qint64> listedSize;
    std::optional<QString> listedHash;
    bool unlisted = false;
};

Item folderItem(const QString& path) { return Item{path, true, {}, {}, {}, false}; }
// The default content is 7 bytes in UTF-8, since ç takes two. The row that lists a size of 3
// relies on that difference.
Item fileItem(const QString& path, const QByteArray& content = "içerik") {
    return Item{path, false, content, {}, {}, false};
}

// kOpening and kExport go to FailureMessages::userMessage as the context of a failure, in the
// helpers that call the worker directly.
const QString kOpening = QStringLiteral("kasa açılırken");
const QString kExport = QStringLiteral("kasa dışa aktarılırken");
const QString kHealth = QStringLiteral("kasa sağlık kontrolü yapılırken");

// Supplies the vaults and the ways to have them refused. healthMessage drives a whole engine and
// reads its alert, while exportMessage and openingMessage call the worker and turn the caught
// exception into words themselves. All three return a placeholder text when nothing was refused,
// which then fails the caller's check of the first words.
class RefusalMessagesTest : public OpenedVaultFixture {
protected:
    // A vault whose volume holds exactly these items and a manifest of them, with no catalog, so the
    // opening reads the manifest out of the decrypted volume.
    QString hostileVault(const QList<Item>& items) {
        // Entries and manifest grow from the same loop, so they disagree only where an Item asks
        // for it.
        ArchiveManifest manifest;
        QList<StreamingZipEntry> entries;
        for (const Item& item : items) {
            if (item.folder) {
                entries.append(ziptest::folderEntry(item.path));
            } else {
                entries.append(ziptest::fileEntry(item.path, item.content));
            }
            // The entry is already in the ZIP at this point, so an unlisted item exists in the
            // volume while the manifest is silent about it.
            if (item.unlisted) continue;
            // Folders carry an empty hash. For files it is SHA-256 in hex, 64 characters, the same
            // form as the false hash of 64 zeros used in the rows.
            const QString hash =
                item.folder
                    ? QString()
                    : QString::fromLatin1(QCryptographicHash::hash(item.content, QCryptographicHash::Sha256).toHex());
            manifest.entries.push_back({item.path,
                                        item.folder,
                                        item.listedSize.value_or(item.content.size()),
                                        {},
                                        {},
                                        item.listedHash.value_or(hash)});
        }
        // Added after the loop because the manifest must be complete before it is encoded. It does
        // not list itself or the metadata entry.
        entries.append(ziptest::fileEntry(QString::fromLatin1(ArchiveBackgroundWorker::manifestFileName),
                                          json::encodeDocument(manifest)));
        entries.append(ziptest::fileEntry(QString::fromLatin1(ArchiveBackgroundWorker::metadataFileName), "{}"));
        const QString path = folder() + QStringLiteral("/Hostile%1.nv").arg(m_count++);
        testing::writeVaultWithoutCatalog(path, ziptest::writeArchive(entries), QString::fromUtf8(kPassword));
        return path;
    }

    // The health check's alert for `vault`, open in a fresh engine.
    QString healthMessage(const QString& vault) {
        ArchiveEngine& engine = makeEngine();
        openInEngine(engine, vault, false);
        engine.health().startHealthCheck();
        // startHealthCheck returns while the check is still running. qWaitFor keeps the event loop
        // turning until the engine is idle, or gives up after 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 30'000));
        EXPECT_TRUE(engine.health().lastHealthReport());
        // EXPECT does not stop the function, so the report is tested again before it is
        // dereferenced. The history below is guarded in the same way.
        if (engine.health().lastHealthReport())
            EXPECT_EQ(engine.health().lastHealthReport()->verificationStatus, VaultVerificationStatus::failed);
        if (!engine.operations().appAlert()) return QStringLiteral("no alert");
        // The history keeps the same words as the alert.
        EXPECT_FALSE(engine.history().operationHistory().isEmpty());
        if (!engine.history().operationHistory().isEmpty())
            EXPECT_EQ(engine.history().operationHistory().first().message, engine.operations().appAlert()->message);
        // The alert is read after the lock, so this helper relies on the alert outliving the open
        // vault.
        engine.closing().lockVault();
        return engine.operations().appAlert()->message;
    }

    // The message of the whole-vault export of `vault`, as the engine words it.
    QString exportMessage(const QString& vault) {
        const SecureBytes password = SecureBytes::copyOf(QByteArray(kPassword));
        // Kept outside the try block: a failure to open escapes and fails the test, instead of
        // being worded as an export failure.
        const BackgroundPreviewResult opened = m_worker.openVault(vault, password, std::nullopt);
        std::optional<QString> decrypted = opened.decryptedArchiveURL;
        // Opening may already have left a decrypted archive. Only when it did not is the main
        // volume decrypted here, because extractAll is to read from a decrypted file.
        if (!decrypted) {
            decrypted = FileService::temporaryFileURL("preview-materialized", "zip");
            m_worker.decryptMainVolume(vault, password, std::nullopt, *decrypted);
        }
        const QString destination = folder() + QStringLiteral("/Dışa%1").arg(m_count++);
        QString message = QStringLiteral("no failure");
        try {
            // The manifest from the opening goes in beside the archive. A false size, a false hash
            // or an unlisted entry shows only when the two are compared.
            m_worker.extractAll(decrypted, std::nullopt, destination, opened.manifest);
        } catch (const std::exception& error) {
            message = FailureMessages::userMessage(error, kExport);
        }
        // Reached after success and after a caught failure alike, since the file holds the vault's
        // content in the clear.
        FileService::securelyRemoveItem(*decrypted);
        return message;
    }

    // The message of opening `vault` with `password`.
    QString openingMessage(const QString& vault, const char* password = kPassword) {
        // Here the opening itself is under test, so it stands inside the try block. If it
        // succeeds, any decrypted archive it leaves is removed.
        try {
            const BackgroundPreviewResult opened =
                m_worker.openVault(vault, SecureBytes::copyOf(QByteArray(password)), std::nullopt);
            if (opened.decryptedArchiveURL) FileService::securelyRemoveItem(*opened.decryptedArchiveURL);
        } catch (const std::exception& error) {
            return FailureMessages::userMessage(error, kOpening);
        }
        return QStringLiteral("no failure");
    }

    // Numbers the vaults and export folders so that names within one test do not collide.
    // GoogleTest builds a new fixture object for each test, so the count starts again at 0.
    int m_count = 0;
};

// Fragments, not whole sentences: a message containing one of them gives that advice, wherever it
// stands in the text.
constexpr const char* kPasswordAdvice = "Şifreyi";
constexpr const char* kDiskAdvice = "boş disk alanını";

TEST_F(RefusalMessagesTest, EachRefusalNamesTheItemAndTheReason) {
    // Common file systems limit a name to 255 bytes, not characters. A check that counted
    // characters would let these 134 through.
    const QString longName = QString(130, QChar(u'ş')) + QStringLiteral(".txt");  // 264 bytes, 134 characters
    struct Row {
        const char* name;
        QList<Item> items;
        // Selects the helper that produces the message: healthMessage or exportMessage.
        enum { health, exporting } action;
        const char* reason;
        QString item;
    };
    // A NUL cannot be shown, so the first row expects U+FFFD in its place. In the third,
    // "Belgeler/x" is a file, yet "Belgeler/x/y.txt" needs it as a folder; the message has to name
    // the contested path, not the file below it.
    const Row rows[] = {
        // The health check refuses what extraction refuses, for extraction's reason.
        {"a NUL in a name",
         {folderItem("Belgeler"), fileItem(QStringLiteral("Belgeler/a") + QChar(0) + QStringLiteral("b.txt"))},
         Row::health,
         "Bu dosya güvenli şekilde açılamıyor.",
         QStringLiteral("Belgeler/a\uFFFDb.txt")},
        {"a name longer than the file system allows",
         {folderItem("Belgeler"), fileItem("Belgeler/" + longName)},
         Row::health,
         "Kasadaki öğelerden biri güvenli şekilde açılamıyor.",
         "Belgeler/" + longName},
        {"a file where a folder is needed",
         {folderItem("Belgeler"), fileItem("Belgeler/x"), fileItem("Belgeler/x/y.txt")},
         Row::health,
         "Bu içerikte aynı konuma yazılacak birden fazla öğe var.",
         QStringLiteral("Belgeler/x")},
        {"a hash that lies, checked",
         {fileItem("a.txt"),
          [] {
              Item lying = fileItem("b.txt");
              // The content stays intact and only the listed hash is false. The honest a.txt comes
              // first, so a message that simply named the first item would fail.
              lying.listedHash = QString(64, u'0');
              return lying;
          }()},
         Row::health,
         "Sağlık kontrolü kasanın bütünlüğünü doğrulayamadı.",
         QStringLiteral("b.txt")},
        // Content that decrypted is damaged, not locked by another password.
        {"a hash that lies, exported",
         {fileItem("a.txt"),
          [] {
              Item lying = fileItem("b.txt");
              // The same vault as in the health row above, but met by extraction, which has its
              // own reason for it.
              lying.listedHash = QString(64, u'0');
              return lying;
          }()},
         Row::exporting,
         "Kasadaki öğelerden biri güvenli şekilde açılamıyor.",
         QStringLiteral("b.txt")},
        {"a size that lies, exported",
         {[] {
             Item lying = fileItem("a.txt");
             // The hash still fits the 7 bytes of content, so the size is the only thing that
             // disagrees.
             lying.listedSize = 3;
             return lying;
         }()},
         Row::exporting,
         "Kasadaki öğelerden biri güvenli şekilde açılamıyor.",
         QStringLiteral("a.txt")},
        {"an entry the manifest does not list, exported",
         {fileItem("a.txt"),
          [] {
              Item extra = fileItem("gizli.txt");
              // This name stands in the ZIP alone, so walking the manifest would not find it; the
              // volume's own entries have to be compared.
              extra.unlisted = true;
              return extra;
          }()},
         Row::exporting,
         "Kasadaki öğelerden biri güvenli şekilde açılamıyor.",
         QStringLiteral("gizli.txt")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString vault = hostileVault(row.items);
        const QString message = row.action == Row::health ? healthMessage(vault) : exportMessage(vault);
        // The reason must open the message, while the item may stand anywhere in it.
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(row.reason))) << message.toStdString();
        EXPECT_TRUE(message.contains(row.item)) << message.toStdString();
        EXPECT_FALSE(message.contains(QString::fromUtf8(kPasswordAdvice))) << message.toStdString();
        EXPECT_FALSE(message.contains(QString::fromUtf8(kDiskAdvice))) << message.toStdString();
    }
}

TEST_F(RefusalMessagesTest, BrokenStructureBehindTheRightPasswordReadsAsDamage) {
    const QString damaged = QString::fromUtf8("Kasadaki öğelerden biri güvenli şekilde açılamıyor.");
    struct Row {
        const char* name;
        // Written as the vault's volume as it stands, so it need not be a ZIP at all.
        QByteArray zip;
        std::optional<QByteArray> catalog;
    };
    // The first volume is 4096 equal bytes, in which no ZIP directory can be found. The second is
    // a sound ZIP, so the fault can lie only in its catalog, a JSON text cut off inside a list.
    const Row rows[] = {
        {"a volume with no central directory", QByteArray(4096, 'x'), std::nullopt},
        {"a catalog that is no document", ziptest::writeArchive({ziptest::fileEntry("a.txt", "a")}),
         QByteArray("{\"entries\": [1, 2")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString vault = folder() + QStringLiteral("/Bozuk%1.nv").arg(m_count++);
        testing::writeVaultWithCatalog(vault, row.zip, QString::fromUtf8(kPassword), row.catalog);
        // Uses the default password, the one the vault was just written with, so the password
        // cannot be the cause and advice about it would mislead.
        const QString message = openingMessage(vault);
        EXPECT_TRUE(message.startsWith(damaged)) << message.toStdString();
        EXPECT_FALSE(message.contains(QString::fromUtf8(kPasswordAdvice))) << message.toStdString();
        EXPECT_FALSE(message.contains(QString::fromUtf8(kDiskAdvice))) << message.toStdString();
    }
    // A wrong password keeps the password advice.
    const QString message = openingMessage(pack(), "yanlış şifre");
    // Also shows that the fragment does occur in real messages. Without this, the checks for its
    // absence would pass even if the wording had changed.
    EXPECT_TRUE(message.contains(QString::fromUtf8(kPasswordAdvice))) << message.toStdString();
}

// What packing and its audit refuse among the sources: the item named, the reason its own.
TEST_F(RefusalMessagesTest, SourceRefusalsNameTheirItem) {
    const QString sources = folder() + QStringLiteral("/Kaynak");
    ASSERT_TRUE(QDir().mkpath(sources));
    writeFile(sources + QStringLiteral("/not.txt"), "not");
    const QString pipe = sources + QStringLiteral("/boru");
    // Opening a FIFO for reading normally blocks until a writer appears, so it has to be
    // recognised by its type before anything tries to read it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString openBase = folder() + QStringLiteral("/açık taban");
    ASSERT_TRUE(QDir().mkpath(openBase));
    // Set explicitly because mkpath is subject to the umask. Under a umask of 077 the folder would
    // be private, and the last row would have nothing to refuse.
    ASSERT_EQ(::chmod(QFile::encodeName(openBase).constData(), 0755), 0);

    const auto messageOf = [](const QString& context, const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            return FailureMessages::userMessage(error, context);
        }
        return QStringLiteral("no failure");
    };
    struct Row {
        const char* name;
        QString context;
        // The closures capture the paths of this test by reference, so they may run only inside
        // its body.
        std::function<void()> action;
        const char* reason;
        QString item;
        // Texts that must not appear: the words or advice of some other failure.
        QStringList wrong;
    };
    // Shared by the two FIFO rows, where no vault is being opened and neither the password nor
    // disk space is at fault.
    const QStringList opening{QStringLiteral("Kasa açılamadı."), QString::fromUtf8(kPasswordAdvice),
                              QString::fromUtf8(kDiskAdvice)};
    const Row rows[] = {
        {"an audited folder holding a FIFO", QStringLiteral("üst veri denetlenirken"),
         [&] { m_worker.auditMetadata({sources}, MetadataProtectionMode::standard); },
         "Bu öğe bir adlandırılmış kanal (FIFO); bu tür öğeler kasaya konmaz.", pipe, opening},
        {"a FIFO among the sources of a vault", QStringLiteral("kasa oluşturulurken"),
         [&] {
             SingleVaultPackagingRequest request;
             request.roots = {sources};
             request.destinationURL = folder() + QStringLiteral("/Kaynak.nv");
             request.password = SecureBytes::copyOf(QByteArray(kPassword));
             request.argon2idParameters = testing::kFastParameters;
             m_worker.packageSingleVault(request);
         },
         "Bu öğe bir adlandırılmış kanal (FIFO); bu tür öğeler kasaya konmaz.", pipe, opening},
        {"a destination name longer than the disk allows",
         QStringLiteral("kasa oluşturulurken"),
         [&] {
             SingleVaultPackagingRequest request;
             // Names the ordinary file instead of its folder, which would bring in the FIFO and
             // its refusal.
             request.roots = {sources + QStringLiteral("/not.txt")};
             // 300 letters and ".nv" make a name of 303 bytes, above the usual limit of 255. The
             // row gives no item, so only the reason and the absent advice are checked.
             request.destinationURL = folder() + u'/' + QString(300, u'k') + QStringLiteral(".nv");
             request.password = SecureBytes::copyOf(QByteArray(kPassword));
             request.argon2idParameters = testing::kFastParameters;
             m_worker.packageSingleVault(request);
         },
         "Bir dosya adı veya yolu bu disk için çok uzun.",
         {},
         {QString::fromUtf8(kDiskAdvice)}},
        {"a temporary base that others may read",
         QStringLiteral("kasa oluşturulurken"),
         [&] {
             const QByteArray saved = qgetenv("NUVRA_TEMP_BASE");
             qputenv("NUVRA_TEMP_BASE", QFile::encodeName(openBase));
             // The variable belongs to the whole process, and the call below is expected to throw.
             // The guard restores it during unwinding, so later rows and tests do not inherit the
             // open folder. It needs a name, since an unnamed guard would run at once.
             const auto restore = qScopeGuard([&] { qputenv("NUVRA_TEMP_BASE", saved); });
             FileService::temporaryFileURL(QStringLiteral("x"), QStringLiteral("zip"));
         },
         // Not a permission this user lacks: a folder others may enter.
         "Geçici klasör yalnızca size ait değil; başka hesaplar içini görebilir.",
         openBase,
         {QString::fromUtf8(kDiskAdvice), QStringLiteral("erişim izni yok")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString message = messageOf(row.context, row.action);
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(row.reason))) << message.toStdString();
        // The line breaks on both sides pin the full path. Naming only the folder "Kaynak" would
        // not pass for the FIFO "Kaynak/boru" inside it.
        if (!row.item.isEmpty())
            EXPECT_TRUE(message.contains(QStringLiteral("\nÖğe: ") + row.item + QStringLiteral("\n")))
                << message.toStdString();
        for (const QString& wrong : row.wrong) EXPECT_FALSE(message.contains(wrong)) << message.toStdString();
    }
    // The second row was to write this vault. A refused packaging must leave nothing under the
    // destination name.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Kaynak.nv")));
}

// A vault deleted while it is open is named as gone when a flow has to read it again, never as a file that
// is no vault.
TEST_F(RefusalMessagesTest, AVaultDeletedWhileOpenIsNamedAsGone) {
    // Ends just before the path, which differs for each flow and is appended when the message is
    // compared.
    const QString gone = QString::fromUtf8("Seçilen dosya artık bulunduğu konumda yok.\nÖğe: ");
    // Each flow started on the open vault, with its task kept while it runs.
    const std::pair<const char*, std::function<std::optional<QCoro::Task<>>(ArchiveEngine&)>> flows[] = {
        {"health check",
         [](ArchiveEngine& engine) -> std::optional<QCoro::Task<>> {
             engine.health().startHealthCheck();
             // The health check hands back no task, so there is nothing to keep; the wait below
             // relies on isProcessing alone.
             return std::nullopt;
         }},
        {"item export",
         [this](ArchiveEngine& engine) -> std::optional<QCoro::Task<>> {
             const QString destination = folder() + QStringLiteral("/Dışa%1").arg(m_count++);
             // The destination does exist, which leaves the missing vault as the only reason for
             // the export to fail.
             EXPECT_TRUE(QDir().mkpath(destination));
             for (const ArchiveItem& item : engine.openVault().previewItems())
                 if (item.name == QStringLiteral("not.txt")) return engine.openVault().exportItem(item, destination);
             // Reports a missing item as its own failure, because no export starts in that case
             // and the alert awaited below would not come from one.
             ADD_FAILURE() << "no item";
             return std::nullopt;
         }},
    };
    for (const auto& [name, start] : flows) {
        SCOPED_TRACE(name);
        // Packed anew for each flow, since each one deletes its vault.
        const QString vault = pack();
        ArchiveEngine& engine = makeEngine();
        openInEngine(engine, vault, false);
        // Must follow the opening: removed any earlier, the vault would fail to open and neither
        // flow would be reached.
        ASSERT_TRUE(QFile::remove(vault));
        const std::optional<QCoro::Task<>> running = start(engine);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.operations().isProcessing(); }, 30'000));
        // ASSERT, because the next line dereferences the alert.
        ASSERT_TRUE(engine.operations().appAlert());
        const QString message = engine.operations().appAlert()->message;
        // The blank line after the path makes sure that the whole path is named and that nothing
        // is attached to it.
        EXPECT_TRUE(message.startsWith(gone + vault + QStringLiteral("\n\n"))) << message.toStdString();
        engine.closing().lockVault();
    }
}

// An export into a folder deleted since it was chosen names that folder as gone: never a file to choose again.
TEST_F(RefusalMessagesTest, AnExportIntoAFolderThatIsGoneNamesTheFolder) {
    const QString vault = pack();
    ArchiveEngine& engine = makeEngine();
    openInEngine(engine, vault, false);
    // The folder is never created, which to the export looks the same as one deleted after it was
    // chosen.
    const QString gone = folder() + QStringLiteral("/Silinen");
    QCoro::Task<> exporting = engine.openVault().exportAllContents(gone);
    // Waits for the task and for the engine's own flag, as either alone might settle while the
    // other is still pending.
    EXPECT_TRUE(QTest::qWaitFor([&] { return exporting.isReady() && !engine.operations().isProcessing(); }, 60'000));
    ASSERT_TRUE(engine.operations().appAlert());
    // Compares the whole text, unlike the tests above, so the advice to choose an existing folder
    // is fixed word for word.
    EXPECT_EQ(engine.operations().appAlert()->message,
              QStringLiteral("Seçilen hedef klasör yok.\nÖğe: ") + gone +
                  QStringLiteral("\n\nNe yapabilirsiniz:\nVar olan bir klasör seçin."));
    // The export must refuse the missing folder, not quietly create it.
    EXPECT_FALSE(QFileInfo::exists(gone));
    engine.closing().lockVault();
}

}  // namespace
}  // namespace nuvra
