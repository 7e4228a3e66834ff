// A balanced pack that puts a handled file in with its metadata, no clean copy of it being possible, says so
// when it ends: the summary and the history entry name each such file, for one vault and for a batch. What the
// reading programs could not do closes the message.

#include <gtest/gtest.h>

#include "Engine/Creation/CreationController.h"
#include "Engine/Creation/PackagingCompletionMessage.h"
#include "Engine/CreationFixture.h"
#include "Engine/Desktop/HistoryController.h"
#include "Engine/Operations/OperationController.h"

namespace nuvra {
namespace {

using testing::CreationFixture;

// A JPEG that breaks off inside its first segment: no picture can be read from it, so none can be cleaned.
const QByteArray kCutJpeg("\xFF\xD8\xFF\xE1\x00\x40"
                          "Exif\0\0MM\0*",
                          16);

class KeptWithMetadataReportTest : public CreationFixture {
protected:
    void SetUp() override {
        CreationFixture::SetUp();
        setMode("İşlem içinde", false);
        tree.folder("out");
    }

    static PackagingSettings balanced() {
        PackagingSettings settings;
        settings.applyMetadataProtection(MetadataProtectionMode::standard);
        return settings;
    }

    // The message of the newest summary, which must be the newest history entry's too.
    QString reported() {
        EXPECT_FALSE(engine().operations().appAlert())
            << engine().operations().appAlert().value_or(AppAlert{}).message.toStdString();
        const auto summary = engine().operations().lastOperationSummary();
        if (!summary || engine().history().operationHistory().isEmpty()) {
            ADD_FAILURE() << "no summary or no history entry";
            return {};
        }
        EXPECT_EQ(engine().history().operationHistory().first().message, summary->message);
        return summary->message;
    }
};

TEST_F(KeptWithMetadataReportTest, ASingleVaultNamesEachFileThatWentInWithItsMetadata) {
    tree.file("Fotoğraflar/kesik.jpg", kCutJpeg);
    tree.file("Fotoğraflar/not.txt", "düz metin");
    tree.file("Gizli/yarım.jpg", kCutJpeg);
    stage({tree.path("Fotoğraflar")}, {tree.path("Gizli")});
    QCoro::waitFor(
        engine().creation().startSinglePackaging({tree.path("out/Kasa.nv"), test::secret("parola-1"),
                                                  test::secret("gizli-parola-2"), std::nullopt, balanced()}));
    const QString message = reported();
    EXPECT_TRUE(message.endsWith(
        "\nÜst verisi temizlenemeyen 2 dosya olduğu gibi eklendi: Fotoğraflar/kesik.jpg, Gizli/yarım.jpg"))
        << message.toStdString();
}

TEST_F(KeptWithMetadataReportTest, ABatchNamesThemAcrossItsVaultsAndACleanPackSaysNothing) {
    tree.file("a/kesik.jpg", kCutJpeg);
    tree.file("b/not.txt", "düz metin");
    stage({tree.path("a"), tree.path("b"), tree.file("c.jpg", kCutJpeg)});
    QCoro::waitFor(engine().creation().startBatchPackaging(
        {tree.path("out"), test::secret("parola-1"), std::nullopt, balanced()}));
    QString message = reported();
    EXPECT_TRUE(message.endsWith("\nÜst verisi temizlenemeyen 2 dosya olduğu gibi eklendi: a/kesik.jpg, c.jpg"))
        << message.toStdString();

    // Metadata protection off: nothing is cleaned and nothing is said.
    QCoro::waitFor(engine().creation().startSinglePackaging(
        {tree.path("out/Açık.nv"), test::secret("parola-1"), SecureBytes(), std::nullopt, PackagingSettings{}}));
    message = reported();
    EXPECT_FALSE(message.contains(u'\n')) << message.toStdString();
}

TEST(KeptWithMetadataMessage, NamesTheFirstFilesAndCountsTheRest) {
    const struct {
        const char* name;
        int files;
        const char* line;  // the message's last line; none when the message has one line
    } cases[] = {
        {"none", 0, nullptr},
        {"one", 1, "Üst verisi temizlenemeyen 1 dosya olduğu gibi eklendi: f1.jpg"},
        {"twenty", 20, nullptr},
        {"twenty-one", 21, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackagingCompletion completion;
        completion.fileCount = 30;
        completion.isVerified = true;
        for (int i = 1; i <= c.files; ++i) completion.keptWithMetadata << QStringLiteral("f%1.jpg").arg(i);
        const QStringList lines = packagingCompletionMessage(completion).split(u'\n');
        EXPECT_EQ(lines.first(), "30 dosya doğrulandı.");
        ASSERT_EQ(lines.size(), c.files == 0 ? 1 : 2);
        if (c.line) EXPECT_EQ(lines.last(), c.line);
        if (c.files < 20) continue;
        EXPECT_TRUE(lines.last().contains(", f20.jpg"));
        EXPECT_FALSE(lines.last().contains("f21.jpg"));
        EXPECT_EQ(lines.last().endsWith(", 1 dosya daha"), c.files == 21);
    }
}

// What the reading programs could not do is said after the kept files, one line each: the program that could not
// be started, then the files read unfenced.
TEST(KeptWithMetadataMessage, TheReadersNoticesCloseTheMessage) {
    const QString unstarted = QStringLiteral(
        "Dosyaları okuyan program başlatılamadı (/usr/libexec/nuvra/nuvra-movie-worker); resim, PDF ve filmlerin üst "
        "verisi denetlenemedi.");
    const QString unfenced =
        QStringLiteral("Dosyalar yalıtılmadan okundu: bu sistem, dosyaları okuyan programı yalıtamıyor.");
    const struct {
        const char* name;
        bool unstartedReader;
        bool readUnfenced;
        QStringList lines;  // after the head sentence and the kept file
    } cases[] = {
        {"neither", false, false, {}},
        {"unstarted", true, false, {unstarted}},
        {"unfenced", false, true, {unfenced}},
        {"both", true, true, {unstarted, unfenced}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackagingCompletion completion;
        completion.fileCount = 3;
        completion.isVerified = true;
        completion.keptWithMetadata = {QStringLiteral("a.jpg")};
        if (c.unstartedReader) completion.unstartedReader = QStringLiteral("/usr/libexec/nuvra/nuvra-movie-worker");
        completion.readUnfenced = c.readUnfenced;
        const QStringList lines = packagingCompletionMessage(completion).split(u'\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[1], "Üst verisi temizlenemeyen 1 dosya olduğu gibi eklendi: a.jpg");
        EXPECT_EQ(lines.mid(2), c.lines);
    }
}

}  // namespace
}  // namespace nuvra
