// The unlock prompt's hint reads from its start: a long one is cut at the end of the lines it has room
// for, with an ellipsis, never shown from its middle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <optional>

#include "Core/Localization.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Main/PasswordPromptSheet.h"
#include "Views/Main/PasswordPromptState.h"

namespace nuvra {
namespace {

TEST(PasswordPromptHintTest, AHintReadsFromItsStartWholeOrCutWithAnEllipsis) {
    const QString longHint = QStringLiteral(
        "Annemin doğduğu şehrin adı & <b>ilk</b> öğretmenimin soyadı, ardından ilk evimizin kapı numarası ve "
        "sokağın adı, hepsi büyük harfle ve aralarında boşluk olmadan");
    for (const QString& hint : {QStringLiteral("kedimin adı"), longHint}) {
        SCOPED_TRACE(hint.toStdString());
        PasswordPromptSheet prompt;
        prompt.setContent(unlockPromptContent(hint, std::nullopt));
        prompt.show();
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        auto* line = prompt.findChild<QLabel*>(QStringLiteral("archive.promptLine"));
        ASSERT_NE(line, nullptr);
        const QString whole = localizedFormat("İpucu: %@", hint);
        const QString shown = line->text();
        const QStringList lines = shown.split(QChar(u'\n'));
        EXPECT_LE(lines.size(), 2) << shown.toStdString();
        const QFontMetrics metrics(line->font());
        for (const QString& part : lines) EXPECT_LE(metrics.horizontalAdvance(part), line->contentsRect().width());
        // Every line stands inside the label: none is cut off at its top or bottom.
        EXPECT_LE(metrics.lineSpacing() * lines.size(), line->contentsRect().height()) << shown.toStdString();
        if (hint == longHint) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("İpucu: Annemin doğduğu"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QChar(u'…'))) << shown.toStdString();
            // What shows is the hint's start, whatever its lines broke at.
            const auto bare = [](QString text) { return text.remove(QChar(u' ')).remove(QChar(u'\n')); };
            EXPECT_TRUE(bare(whole).startsWith(bare(shown).chopped(1))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, whole);
        }
    }
}

// A long key-file name stays on one line, cut with an ellipsis inside the prompt, which keeps its width.
TEST(PasswordPromptHintTest, AKeyFilesLongNameStaysOnOneLineInsideThePrompt) {
    const QString name = QStringLiteral("anahtar-") + QString(120, QChar(u'ş')) + QStringLiteral(".key");
    PasswordPromptSheet prompt;
    prompt.setContent(unlockPromptContent(std::nullopt, name));
    prompt.show();
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    auto* row = prompt.findChild<QWidget*>(QStringLiteral("archive.keyfileRow"));
    auto* shown = prompt.findChild<ElidedLabel*>(QStringLiteral("archive.keyfileName"));
    ASSERT_TRUE(row && shown);
    EXPECT_EQ(shown->text(), name);
    EXPECT_TRUE(shown->isElided());
    EXPECT_GE(shown->displayedText().size(), 20) << shown->displayedText().toStdString();
    EXPECT_TRUE(shown->displayedText().endsWith(QStringLiteral(".key"))) << shown->displayedText().toStdString();
    EXPECT_TRUE(row->rect().contains(QRect(shown->mapTo(row, QPoint(0, 0)), shown->size())));
    EXPECT_TRUE(prompt.rect().contains(QRect(row->mapTo(&prompt, QPoint(0, 0)), row->size())));
}

}  // namespace
}  // namespace nuvra
