// The metadata audit sheet at its default size, alone and inside the main window's default size, in each
// look: what the user must read to know which file is at risk shows whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

#include "Models/SettingsEnums.h"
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
    // Findings as a photo library gives them: long folders, two groups with a long sentence each.
    static MetadataAuditReport libraryReport() {
        MetadataAuditReport report;
        report.scannedFileCount = 5;
        report.mode = MetadataProtectionMode::aggressive;
        const QString image = QStringLiteral(
            "Görsel yeniden işlenerek EXIF, GPS, XMP, ICC profili ve gömülü küçük resim kayıtları temizlenecek.");
        const QString video = QStringLiteral(
            "Video kapsayıcı üst verileri temizlenecek; konum ve cihaz kayıtları gerekirse yeniden kodlanacak.");
        report.entries = {
            {QStringLiteral("/home/ayse/Resimler/2026 Tatil/fotoğraf-deniz-kenarı.jpg"), QStringLiteral("Görsel"),
             {QStringLiteral("EXIF"), QStringLiteral("GPS"), QStringLiteral("XMP"), QStringLiteral("ICC")}, image},
            {QStringLiteral("/home/ayse/Resimler/2026 Tatil/Tatil günü.heic"), QStringLiteral("Görsel"),
             {QStringLiteral("EXIF"), QStringLiteral("GPS")}, image},
            {QStringLiteral("/home/ayse/Videolar/Rahmi'nin doğum günü.mov"), QStringLiteral("Video"),
             {QStringLiteral("Konum"), QStringLiteral("Cihaz")}, video}};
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
            EXPECT_LE(wrappedHeight(QFontMetrics(bold), line, row.width() - 12), row.height())
                << "the header's lines do not fit its row";
            const QModelIndex parent = index;
            for (int file = 0; file < view->model()->rowCount(parent); ++file) {
                const QModelIndex name = view->model()->index(file, 0, parent);
                const QString path = name.data().toString();
                EXPECT_EQ(testing::asQtShowsToolTip(name.data(Qt::ToolTipRole).toString()).shown, path);
                // The whole path, or where it is longer than half the view, at least that half.
                const int needed = QFontMetrics(view->font()).horizontalAdvance(path) + 16 /* the kind symbol */;
                EXPECT_GE(view->visualRect(name).width(), std::min(needed, room / 2))
                    << "the name gave way before the tags";
            }
        }
    }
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
