// The two information views: their rows as widgets, plain text for data, Return closes; goldens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextLayout>

#include "Views/Info/ArchiveInfoView.h"
#include "Views/Info/FileInfoView.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/support/GoldenImage.h"
#include "support/EnglishStringTable.h"

namespace nuvra {
namespace {

// The name holds tags, an ampersand and non-ASCII letters, so a label that read it as markup would
// show something other than the stored name. The hash is one unbroken run of 64 letters, and the
// two dates lie 3,600 seconds, one hour, apart.
ArchiveItem infoItem() {
    ArchiveItem item;
    item.id = item.path = QStringLiteral("Belgeler/<b>kalın</b> & rapor.pdf");
    item.name = QStringLiteral("<b>kalın</b> & rapor.pdf");
    item.parentPath = QStringLiteral("Belgeler");
    item.size = 123'456;
    item.createdAt = Date::fromUnixSeconds(1'780'000'000);
    item.modifiedAt = Date::fromUnixSeconds(1'780'003'600);
    item.hash = QString(64, u'c');
    return item;
}

TEST(InfoViews, FileInfoShowsDataAsPlainTextAndReturnCloses) {
    FileInfoView view(infoItem());
    testing::prepareForScreenshot(view, QSize(430, view.sizeHint().height()));
    auto* title = view.findChild<QLabel*>("info.title");
    // text() gives back the stored string whether or not the label renders its tags, so the format
    // has to be checked too. Under QLabel's default, AutoText, the <b> in the name could be taken
    // for rich text.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), infoItem().name);
    EXPECT_EQ(view.findChild<QLabel*>("info.value.Yol")->textFormat(), Qt::PlainText);
    // The hash is read through the "text" property, so the row's widget need not be a QLabel. A
    // widget without that property would give an empty string and fail here.
    EXPECT_EQ(view.findChild<QWidget*>("info.value.SHA-256")->property("text").toString(), QString(64, u'c'));
    // The picture is compared before Return is pressed, because accepting closes the dialog.
    EXPECT_MATCHES_GOLDEN(view, "Info/file");
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

// The caption names one item's kind: in English "File", not the "Files" over a count of them.
TEST(InfoViews, FileInfoNamesOneItemsKindInEnglish) {
    const EnglishStringTable english;
    // Only the flag differs from the file case. The name still ends in .pdf, so the caption has to
    // come from isDirectory and not from the extension.
    ArchiveItem folder = infoItem();
    folder.isDirectory = true;
    const struct {
        ArchiveItem item;
        const char* caption;
    } cases[] = {{infoItem(), "File"}, {folder, "Folder"}};
    for (const auto& c : cases) {
        FileInfoView view(c.item);
        EXPECT_EQ(view.findChild<QLabel*>("info.caption")->text(), QString::fromUtf8(c.caption));
    }
}

// A content hash is one word of 64 letters: it wraps where the line ends instead of running past the
// card's edge, and the row is as high as its lines.
TEST(InfoViews, FileInfoWrapsTheHashWhole) {
    ArchiveItem item = infoItem();
    item.hash = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    FileInfoView view(item);
    testing::prepareForScreenshot(view, QSize(430, view.sizeHint().height()));
    auto* value = view.findChild<QWidget*>("info.value.SHA-256");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->property("text").toString(), item.hash);
    const QRect room = value->contentsRect();
    // Guards the height check below: if the hash fitted on one line, a row that never wrapped
    // would pass as well.
    ASSERT_LT(room.width(), value->fontMetrics().horizontalAdvance(item.hash));  // it needs more than one line
    QTextLayout layout(item.hash, value->font());
    QTextOption option;
    // The hash has no place to break between words, so word wrapping would count a single overlong
    // line. The count made here is independent of the widget's own layout and shares only its font
    // and width.
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // The width must be set before the next createLine(), since it decides how many letters this
    // line takes. createLine() returns an invalid line once the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        ++lines;
    }
    layout.endLayout();
    // For example, three lines in a font 15 pixels high need a row of at least 45 pixels.
    EXPECT_GE(room.height(), lines * value->fontMetrics().height());
    // Inside the card.
    auto* card = view.findChild<QWidget*>("info.details");
    const QRect inCard(value->mapTo(card, QPoint(0, 0)), value->size());
    EXPECT_TRUE(card->rect().contains(inCard));
}

TEST(InfoViews, ArchiveInfoShowsWarningHintAndRedPastExpiry) {
    ArchiveMetadata meta;
    meta.version = 11;
    meta.archiveName = QStringLiteral("Aile & Belgeler.nv");
    meta.fileCount = 12;
    meta.originalTotalSize = 4'500'000;
    meta.createdAt = Date::fromUnixSeconds(1'780'000'000);
    meta.expirationDate = Date::fromUnixSeconds(1'780'000'000);  // long past
    // Tags in the comment must come out letter for letter in the hint row.
    meta.comment = QStringLiteral("<i>ipucu</i>");
    ArchiveInfoView view(meta, true, QStringLiteral("/ev/kasalar/Aile.nv"), QStringLiteral("Dikkat"));
    testing::prepareForScreenshot(view, QSize(460, view.sizeHint().height()));
    EXPECT_NE(view.findChild<NoticeBox*>("archiveInfo.warning"), nullptr);
    auto* expiry = view.findChild<QLabel*>("info.value.Son Kullanma");
    ASSERT_NE(expiry, nullptr);
    EXPECT_GT(expiry->palette().color(QPalette::WindowText).red(), 150);
    EXPECT_EQ(view.findChild<QLabel*>("info.value.İpucu")->text(), QStringLiteral("<i>ipucu</i>"));
    EXPECT_EQ(view.findChild<QLabel*>("info.value.İpucu")->textFormat(), Qt::PlainText);
    EXPECT_MATCHES_GOLDEN(view, "Info/archive");

    // The same metadata with the flag off, no path and an empty warning: the notice box and the
    // location row are then not built at all, rather than shown empty.
    ArchiveInfoView bare(meta, false, std::nullopt, QString());
    EXPECT_EQ(bare.findChild<NoticeBox*>("archiveInfo.warning"), nullptr);
    EXPECT_EQ(bare.findChild<QLabel*>("info.value.Konum"), nullptr);
}

}  // namespace
}  // namespace nuvra
