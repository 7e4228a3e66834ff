// Items handed over by the file manager while a vault is packed: the progress cover keeps the running
// work's title, and the hand-over is noted on the card under it.

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "Engine/Creation/CreationController.h"
#include "Engine/Operations/OperationController.h"
#include "Views/Main/GlobalOverlay.h"
#include "Views/Main/MainWindowFixture.h"
#include "Views/Main/ProgressCard.h"

namespace nuvra {
namespace {

using testing::MainWindowFixture;

using ProgressCoverNoteTest = MainWindowFixture;

// Runs one progress card through two operations on the same engine: the first starts, is handed a
// file part-way and finishes, and the second starts with no hand-over. The card, its title and its
// note are looked up once and reused, so the test needs the same widgets to serve both runs. Each
// state of the card is waited for before its labels are judged.
TEST_F(ProgressCoverNoteTest, AHandOverDuringAPackagingIsNotedUnderItsTitle) {
    MainWindow& w = makeWindow();
    w.show();
    const QString handed = stage(QStringLiteral("el"), {{QStringLiteral("not.txt"), "not"}}) + "/not.txt";
    engine().operations().beginProcessing(QStringLiteral("Kasa hazırlanıyor..."), std::nullopt, 0.3,
                                          ForegroundOperationKind::singlePackaging);
    engine().creation().stageFinderServiceItems({handed});

    auto* card = w.overlay()->findChild<ProgressCard*>();
    ASSERT_NE(card, nullptr);
    auto* title = card->findChild<QLabel*>(QStringLiteral("progressTitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible() && !title->text().isEmpty(); }, 60'000));
    QCoreApplication::processEvents();
    EXPECT_EQ(title->text(), "Kasa hazırlanıyor...");
    auto* note = card->findChild<QLabel*>(QStringLiteral("progressNote"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }, 60'000));
    EXPECT_EQ(note->text(), "1 öğe dosya yöneticisinden eklendi.");
    EXPECT_EQ(title->text(), "Kasa hazırlanıyor...");

    engine().operations().finishProcessing(QStringLiteral("Kasa oluşturuldu."));
    // The card has to be seen hidden before the next start; otherwise the wait after it could be
    // met by the first run's card, still on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->isVisible(); }, 60'000));
    engine().operations().beginProcessing(QStringLiteral("Kasa hazırlanıyor..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 60'000));
    // isHidden() reads the label's own hidden flag, so a hidden parent card alone could not make
    // this pass.
    EXPECT_TRUE(note->isHidden()) << "a note outlived its packaging";
    engine().operations().finishProcessing(QStringLiteral("Kasa oluşturuldu."));
}

}  // namespace
}  // namespace nuvra
