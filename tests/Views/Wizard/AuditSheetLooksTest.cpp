// The metadata audit sheet at its default size, alone and inside the main window's default size, in each
// look: what the user must read to know which file is at risk shows whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QWheelEvent>
#include <algorithm>

#include "Core/Localization.h"
#include "Models/SettingsEnums.h"
#include "Views/Wizard/AuditFindingsView.h"
#include "Views/Wizard/AuditTagDelegate.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/support/GoldenImage.h"
#include "Views/support/ShownText.h"
#include "Views/support/WindowLook.h"

namespace nuvra {
namespace {

// The height of `line` wrapped to `width`.
int wrappedHeight(const QFontMetrics& metrics, const QString& line, int width) {
    return metrics.boundingRect(QRect(0, 0, width, 100'000), int(Qt::AlignLeft | Qt::TextWordWrap), line).height();
}

class AuditSheetLooks : public ::testing::TestWithParam<testing::WindowLook> {
protected:
    // Findings as a photo library gives them: long folders, two groups with a long sentence each. The engine
    // names the tags in the interface's language and the sentences by their keys, as a real audit does.
    static MetadataAuditReport libraryReport() {
        MetadataAuditReport report;
        report.scannedFileCount = 5;
        report.mode = MetadataProtectionMode::aggressive;
        const QString image = QStringLiteral(
            "Görsel yeniden işlenerek EXIF, GPS, XMP, ICC profili ve gömülü küçük resim kayıtları temizlenecek.");
        const QString video =
            QStringLiteral("Video kapsayıcısının üst veri alanları temizlenerek dosya yeniden yazılacak.");
        report.entries = {
            {QStringLiteral("/home/ayse/Resimler/2026 Tatil/fotoğraf-deniz-kenarı.jpg"),
             QStringLiteral("Görsel"),
             {QStringLiteral("EXIF"), QStringLiteral("GPS"), QStringLiteral("XMP"), localized("TIFF Alanları")},
             image},
            {QStringLiteral("/home/ayse/Resimler/2026 Tatil/Tatil günü.heic"),
             QStringLiteral("Görsel"),
             {QStringLiteral("EXIF"), QStringLiteral("GPS")},
             image},
            {QStringLiteral("/home/ayse/Videolar/Rahmi'nin doğum günü.mov"),
             QStringLiteral("Video"),
             {localized("Kapsayıcı Üst Veri"), localized("Ortak Üst Veri")},
             video}};
        return report;
    }

    static void settle() {
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
    }

private:
    testing::ScopedWindowLook m_look{GetParam()};
};

TEST_P(AuditSheetLooks, FileNamesComeFirstAndGroupHeadersWrapWithinTheView) {
    for (const QSize size : {QSize(680, 540), QSize(960, 640)}) {
        SCOPED_TRACE(size.width());
        MetadataAuditReportSheet sheet(libraryReport());
        sheet.resize(size);
        sheet.show();
        settle();
        QTreeView* view = sheet.findingsView();
        const int room = view->viewport()->width();
        EXPECT_LE(view->header()->length(), room) << "the columns run out of view";
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        QFont bold = view->font();
        bold.setBold(true);
        for (int group = 0; group < view->model()->rowCount(); ++group) {
            const QModelIndex index = view->model()->index(group, 0);
            const QString line = index.data(MetadataAuditFindingsModel::GroupActionRole).toString() +
                                 QStringLiteral(" · ") +
                                 index.data(MetadataAuditFindingsModel::GroupCountRole).toString();
            SCOPED_TRACE(line.toStdString());
            const QRect row = view->visualRect(index);
            EXPECT_LE(row.right(), room - 1);
            // The width the row's text is drawn in: inside the style's focus margins.
            const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            EXPECT_LE(wrappedHeight(QFontMetrics(bold), line, row.width() - margins), row.height())
                << "the header's lines do not fit its row";
            const QModelIndex parent = index;
            for (int file = 0; file < view->model()->rowCount(parent); ++file) {
                const QModelIndex name = view->model()->index(file, 0, parent);
                const QString path = name.data().toString();
                EXPECT_TRUE(testing::asQtShowsToolTip(name.data(Qt::ToolTipRole).toString()).shown.startsWith(path));
                // The whole path, or where it is longer than half the view, at least that half.
                const int needed = QFontMetrics(view->font()).horizontalAdvance(path) + 16 /* the kind symbol */;
                EXPECT_GE(view->visualRect(name).width(), std::min(needed, room / 2))
                    << "the name gave way before the tags";
            }
        }
    }
}

// At the default size each file's tags are a strip of whole capsules: where the strip is wider than its
// cell it scrolls sideways under the wheel, each tag coming whole into view, the reason a row is at risk
// ("GPS") among them; each of a file's cells has the tags in its tooltip too.
TEST_P(AuditSheetLooks, EachRowsTagsAreAStripOfWholeCapsulesThatScrollsSideways) {
    MetadataAuditReportSheet sheet(libraryReport());
    testing::prepareForScreenshot(sheet, QSize(680, 540));
    settle();
    auto* view = qobject_cast<AuditFindingsView*>(sheet.findingsView());
    ASSERT_NE(view, nullptr);
    auto* tags = qobject_cast<AuditTagDelegate*>(view->itemDelegateForColumn(3));
    ASSERT_NE(tags, nullptr);
    int scrolled = 0;
    for (int group = 0; group < view->model()->rowCount(); ++group) {
        const QModelIndex parent = view->model()->index(group, 0);
        for (int file = 0; file < view->model()->rowCount(parent); ++file) {
            const QModelIndex cell = view->model()->index(file, 3, parent);
            const QStringList texts = cell.data().toString().split(QStringLiteral(" · "));
            SCOPED_TRACE(cell.data().toString().toStdString());
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.widget = view;
            option.font = view->font();
            option.rect = view->visualRect(cell);
            for (qsizetype i = 0; i < texts.size(); ++i) {
                // Sideways notches of the wheel over the cell until the tag stands whole in it.
                for (int notch = 0; notch < 50; ++notch) {
                    const AuditTagDelegate::Capsule capsule = tags->capsules(option, cell).value(i);
                    if (capsule.shown) break;
                    const QPointF at = option.rect.center();
                    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(),
                                      QPoint(capsule.rect.left() < option.rect.left() ? 120 : -120, 0), Qt::NoButton,
                                      Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(view->viewport(), &wheel);
                    ++scrolled;
                }
                const QList<AuditTagDelegate::Capsule> capsules = tags->capsules(option, cell);
                ASSERT_EQ(capsules.size(), texts.size());
                EXPECT_TRUE(capsules[i].shown && option.rect.contains(capsules[i].rect))
                    << texts[i].toStdString() << " never comes whole into view: " << capsules[i].rect.width()
                    << " px in a cell " << option.rect.width() << " px wide";
                EXPECT_EQ(capsules[i].text, texts[i]);
            }
            for (int column = 0; column < 4; ++column) {
                const QString tip = view->model()->index(file, column, parent).data(Qt::ToolTipRole).toString();
                for (const QString& text : texts)
                    EXPECT_TRUE(tip.contains(text)) << column << ": " << tip.toStdString();
            }
        }
    }
    if (GetParam().english && GetParam().basePoints == 9)
        EXPECT_GT(scrolled, 0) << "the fixture's strips all fit: nothing here scrolls";
}

// The looks the sheet is read in at rest, 11 pt among them.
class AuditSheetAtRest : public AuditSheetLooks {};

// Where a capsule reaches a column's edge the mark that the strip runs on may stand, a symbol's room wide.
constexpr int kRunsOnMarkRoom = 16;

// At its default size, before any strip is scrolled, each file's tags cell draws whole capsules only: no
// ink between the last whole capsule and the room at the cell's end where the strip's mark may stand.
TEST_P(AuditSheetAtRest, EveryCapsuleDrawnIsWhole) {
    MetadataAuditReportSheet sheet(libraryReport());
    testing::prepareForScreenshot(sheet, QSize(680, 540));
    settle();
    auto* view = qobject_cast<AuditFindingsView*>(sheet.findingsView());
    ASSERT_NE(view, nullptr);
    auto* tags = qobject_cast<AuditTagDelegate*>(view->itemDelegateForColumn(3));
    ASSERT_NE(tags, nullptr);
    const QImage drawn = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int cut = 0;
    for (int group = 0; group < view->model()->rowCount(); ++group) {
        const QModelIndex parent = view->model()->index(group, 0);
        for (int file = 0; file < view->model()->rowCount(parent); ++file) {
            const QModelIndex cell = view->model()->index(file, 3, parent);
            SCOPED_TRACE(cell.data().toString().toStdString());
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.widget = view;
            option.font = view->font();
            option.rect = view->visualRect(cell);
            // Where the whole capsules end; past that the cell is bare up to the mark's room.
            int wholeEnd = option.rect.left();
            bool runsOn = false;
            for (const AuditTagDelegate::Capsule& capsule : tags->capsules(option, cell)) {
                if (option.rect.contains(capsule.rect))
                    wholeEnd = std::max(wholeEnd, capsule.rect.right());
                else
                    runsOn = true;
            }
            if (!runsOn) continue;
            ++cut;
            const QRgb bare = drawn.pixel(option.rect.left(), option.rect.center().y());
            for (int x = wholeEnd + 2; x < option.rect.right() - kRunsOnMarkRoom; ++x)
                for (int y = option.rect.top(); y <= option.rect.bottom(); ++y)
                    if (drawn.pixel(x, y) != bare) {
                        ADD_FAILURE() << "ink at x " << x - option.rect.left() << " of a cell " << option.rect.width()
                                      << " px wide, past the last whole capsule at " << wholeEnd - option.rect.left();
                        x = option.rect.right();
                        break;
                    }
        }
    }
    EXPECT_GT(cut, 0) << "every strip fits its cell: nothing here is left out";
}

constexpr testing::WindowLook kRestLooks[] = {{9, false}, {10, false}, {11, false}, {9, true}, {11, true}};

INSTANTIATE_TEST_SUITE_P(Looks, AuditSheetAtRest, ::testing::ValuesIn(kRestLooks),
                         [](const ::testing::TestParamInfo<testing::WindowLook>& info) {
                             return testing::lookName(info.param);
                         });

// The English sheet holds no Turkish beyond the files' own names.
TEST_P(AuditSheetLooks, AnEnglishSheetReadsInEnglish) {
    if (!GetParam().english) GTEST_SKIP() << "Turkish";
    MetadataAuditReportSheet sheet(libraryReport());
    testing::prepareForScreenshot(sheet, QSize(680, 540));
    const QRegularExpression turkish(QStringLiteral("[çğıöşüÇĞİÖŞÜ]"));
    QStringList texts;
    for (const QLabel* label : sheet.findChildren<QLabel*>()) texts << label->text();
    QAbstractItemModel* model = sheet.findingsView()->model();
    for (int column = 0; column < 4; ++column) texts << model->headerData(column, Qt::Horizontal).toString();
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex parent = model->index(group, 0);
        texts << parent.data().toString();
        for (int file = 0; file < model->rowCount(parent); ++file)
            for (int column = 1; column < 4; ++column) texts << model->index(file, column, parent).data().toString();
    }
    for (const QString& text : texts) EXPECT_FALSE(text.contains(turkish)) << text.toStdString();
}

TEST_P(AuditSheetLooks, Golden) {
    MetadataAuditReportSheet sheet(libraryReport());
    testing::prepareForScreenshot(sheet, QSize(680, 540));
    settle();
    EXPECT_TRUE(testing::matchesGolden(sheet, testing::goldenNameFor("Wizard/audit_sheet_default_size", GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Looks, AuditSheetLooks, ::testing::ValuesIn(testing::kWindowLooks),
                         [](const ::testing::TestParamInfo<testing::WindowLook>& info) {
                             return testing::lookName(info.param);
                         });

}  // namespace
}  // namespace nuvra
