/*
 * Checks what the wizard shows before packing: the rows of the review page, the audit of metadata
 * findings and the name given to the vault file. The plain functions behind them are tested on
 * values alone, by tables or by changing one draft step by step. The audit sheet itself is built
 * from a hand-made report, and where geometry matters it is shown and given time to lay out before
 * its rows are measured.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include "Core/DateFormatter.h"
#include "Views/Kit/CardFrame.h"
#include "Views/Wizard/AuditGroupDelegate.h"
#include "Views/Wizard/MetadataAuditPresentation.h"
#include "Views/Wizard/MetadataAuditReportSheet.h"
#include "Views/Wizard/ReviewRows.h"
#include "Views/Wizard/VaultDestination.h"

namespace nuvra {
namespace {

// The first row with the title wins. A missing row yields a marker text rather than an empty
// string, so an absent row cannot be confused with one whose value is empty.
QString reviewValue(const std::vector<ReviewRow>& rows, const char* title) {
    for (const ReviewRow& row : rows)
        if (row.title == QString::fromUtf8(title)) return row.value;
    return QStringLiteral("<absent>");
}

TEST(WizardReviewRows, TenOrElevenRowsWithTheirValues) {
    PackagingDraft draft;
    WizardContext context;
    context.stagingURLs = {QStringLiteral("/a"), QStringLiteral("/folder1"), QStringLiteral("/folder2")};
    // An untouched draft gives ten rows; the eleventh, the expiry date, appears only once
    // expiration is enabled.
    auto rows = reviewSummaryRows(draft, context, VaultPackagingPreset::balanced);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(reviewValue(rows, "Ana Parola"), QStringLiteral("—"));
    EXPECT_EQ(reviewValue(rows, "Anahtar Dosya"), QStringLiteral("Yok"));
    EXPECT_EQ(reviewValue(rows, "Ana Dosyalar"), QStringLiteral("3 öğe"));
    EXPECT_EQ(reviewValue(rows, "İmha Tarihi"), QStringLiteral("<absent>"));

    // A single space counts as a password: the value is not trimmed before the row decides between
    // the dash and the dots.
    draft.password = SecureBytes::copyOf(" ");
    draft.hiddenPassword = SecureBytes::copyOf("h");
    draft.enableExpiration = true;
    draft.expirationDate = Date::fromUnixSeconds(1'900'000'000);
    context.metadataProtectionMode = QStringLiteral("Kapalı");
    context.selectedKeyfile = QStringLiteral("/keys/my.key");
    rows = reviewSummaryRows(draft, context, VaultPackagingPreset::quickShare);
    ASSERT_EQ(rows.size(), 11u);
    // Eight dots stand for a password of one character, so the row does not give away the length.
    EXPECT_EQ(reviewValue(rows, "Ana Parola"), QStringLiteral("••••••••"));
    // Only the file's name is shown, without its folder.
    EXPECT_EQ(reviewValue(rows, "Anahtar Dosya"), QStringLiteral("my.key"));
    // The hidden password alone makes the section active, even with no hidden file staged; the
    // count then reads 0.
    EXPECT_EQ(reviewValue(rows, "Gizli Bölüm"), QStringLiteral("Aktif — 0 dosya"));
    EXPECT_EQ(reviewValue(rows, "Üst Veri Koruması"), QStringLiteral("Kapalı"));
    EXPECT_EQ(reviewValue(rows, "Şablon"), QStringLiteral("7 Günlük Paylaşım"));
    // The expected text comes from the shared formatter, so the check does not depend on the
    // locale or time zone of the machine.
    EXPECT_EQ(reviewValue(rows, "İmha Tarihi"), sharedDateFormatter().string(draft.expirationDate));
    // Index 9 of eleven rows: the date is inserted before the last row rather than appended.
    EXPECT_EQ(rows[9].title, QStringLiteral("İmha Tarihi"));

    // A hidden password typed for batch vaults is said to make none; hidden files without one read "Kapalı".
    draft.packagingMode = PackagingMode::batch;
    rows = reviewSummaryRows(draft, context, VaultPackagingPreset::quickShare);
    EXPECT_EQ(reviewValue(rows, "Gizli Bölüm"), QStringLiteral("Toplu kasalarda yok"));
    EXPECT_EQ(reviewValue(rows, "Mod"), QStringLiteral("Toplu Kasa"));
    // Now the reverse case, files without a password, which has to read the same in both modes.
    draft.hiddenPassword = SecureBytes();
    context.hiddenStagingURLs = {QStringLiteral("/gizli.txt")};
    for (PackagingMode mode : {PackagingMode::single, PackagingMode::batch}) {
        draft.packagingMode = mode;
        rows = reviewSummaryRows(draft, context, VaultPackagingPreset::quickShare);
        EXPECT_EQ(reviewValue(rows, "Gizli Bölüm"), QStringLiteral("Kapalı"));
    }

    // The context still says "Kapalı" for metadata protection, so the line promising the cleaning
    // must be missing while the preset's line on its seven days is there.
    const QStringList overview = securityOverviewItems(context, VaultPackagingPreset::quickShare);
    EXPECT_TRUE(overview.contains(QStringLiteral("Paylaşım modu 7 günlük süre sonu kullanır")));
    EXPECT_FALSE(overview.contains(QStringLiteral("Üst veri temizliği paketleme sırasında uygulanır")));
}

// A short way to build an entry. The order is path, kind, tags and planned action, and the
// arguments are taken by value and moved in.
MetadataAuditEntry auditEntry(QString path, QString kind, std::vector<QString> tags, QString action) {
    return {std::move(path), std::move(kind), std::move(tags), std::move(action)};
}

TEST(WizardAuditPresentation, SeverityTable) {
    struct Row {
        MetadataAuditEntry entry;
        AuditSeverity severity;
    };
    // Tags and file extension decide. A location tag, "GPS" or "Konum", makes an entry high risk
    // even where its action speaks of exclusion. The extensions .xmp and .aae, in either case,
    // mean excluded, whatever the kind is called. The other rows count as cleaned.
    const Row rows[] = {
        {auditEntry("/a.jpg", "Görsel", {"GPS"}, "Dosya hariç tutulacak"), AuditSeverity::highRisk},
        {auditEntry("/c.pdf", "PDF", {"XMP"}, "Temizlenecek"), AuditSeverity::cleaned},
        {auditEntry("/d.xmp", "Yan Dosya", {"XMP"}, "Yan dosya pakete alınmayacak."), AuditSeverity::excluded},
        {auditEntry("/e.mov", "Video", {"Konum"}, "x"), AuditSeverity::highRisk},
        // The audit's words decide nothing, in whatever language they were written.
        {auditEntry("/b.jpg", "Görsel", {"EXIF"}, "Will EXCLUDE this"), AuditSeverity::cleaned},
        {auditEntry("/f.jpg", "Image", {"EXIF"}, "Dosya hariç tutulacak"), AuditSeverity::cleaned},
        {auditEntry("/g.XMP", "Sidecar file", {"XMP"}, "Will not be included."), AuditSeverity::excluded},
        {auditEntry("/h.aae", "Ek dosya", {"XMP"}, "x"), AuditSeverity::excluded},
    };
    for (const Row& row : rows) EXPECT_EQ(auditSeverity(row.entry), row.severity) << row.entry.path.toStdString();
    // The kind's symbol comes from the file, not from the kind's word.
    const std::pair<const char*, const char*> kinds[] = {
        {"/belge.pdf", "doc.richtext"}, {"/klip.mov", "video.fill"}, {"/foto.HEIC", "photo.fill"},
        {"/sunum.pptx", "doc.fill"},    {"/tatil.xmp", "doc.fill"},  {"/notlar.txt", "doc.fill"},
    };
    for (const auto& [path, symbol] : kinds)
        EXPECT_EQ(auditKindSymbol(QString::fromUtf8(path)), QString::fromUtf8(symbol)) << path;
    EXPECT_EQ(auditTagSymbol(QStringLiteral("GPS")), QStringLiteral("location.fill"));
    EXPECT_EQ(auditTagSymbol(QStringLiteral("EXIF")), QStringLiteral("camera.metering.matrix"));
    EXPECT_EQ(auditTagSymbol(QStringLiteral("Author")), QStringLiteral("tag.fill"));
}

TEST(WizardAuditPresentation, GroupsByActionInPlainOrder) {
    MetadataAuditReport report;
    // The scanned count is separate from the findings: nine files were read and four of them have
    // entries.
    report.scannedFileCount = 9;
    report.mode = MetadataProtectionMode::aggressive;
    report.entries = {auditEntry("/1", "PDF", {}, "b"), auditEntry("/2", "PDF", {}, "B"),
                      auditEntry("/3", "PDF", {}, "b"), auditEntry("/4", "PDF", {}, "a")};
    const auto groups = groupAuditFindings(report);
    ASSERT_EQ(groups.size(), 3u);
    // Groups are ordered by character code and keep case apart: "B" is 0x42, "a" is 0x61 and "b"
    // is 0x62. An order by language would put "a" first, and ignoring case would merge "b" with
    // "B".
    EXPECT_EQ(groups[0].plannedAction, QStringLiteral("B"));
    EXPECT_EQ(groups[1].plannedAction, QStringLiteral("a"));
    // The group keeps positions in the report's entries, in their original order, not copies of
    // them.
    EXPECT_EQ(groups[2].entryIndexes, (std::vector<int>{0, 2}));
    EXPECT_EQ(auditSummaryLine(report),
              QStringLiteral("9 dosya tarandı, 4 dosyada temizlenecek üst veri bulundu. Mod: Maksimum"));
    // Once, under the counts: the program that reads the pictures could not be started, and where it was looked for.
    report.unstartedReader = QStringLiteral("/usr/libexec/nuvra/nuvra-scrub-worker");
    EXPECT_EQ(auditSummaryLine(report),
              QStringLiteral("9 dosya tarandı, 4 dosyada temizlenecek üst veri bulundu. Mod: Maksimum\nDosyaları okuyan "
                             "program başlatılamadı (/usr/libexec/nuvra/nuvra-scrub-worker); resim, PDF ve filmlerin "
                             "üst verisi denetlenemedi."));
    // Read by a program the system could not fence: said once more, on the last line.
    report.readUnfenced = true;
    EXPECT_TRUE(auditSummaryLine(report).endsWith(
        QStringLiteral("denetlenemedi.\nDosyalar yalıtılmadan okundu: bu sistem, dosyaları okuyan programı yalıtamıyor.")))
        << auditSummaryLine(report).toStdString();
    // The two notes are independent: without the unstarted reader, the line of counts and the line
    // on unfenced reading remain.
    report.unstartedReader.reset();
    EXPECT_EQ(auditSummaryLine(report).split(u'\n').size(), 2);
}

TEST(WizardAuditSheet, TilesAreCardsInTheirTints) {
    MetadataAuditReport report;
    report.scannedFileCount = 7;
    report.mode = MetadataProtectionMode::aggressive;
    report.entries = {auditEntry("/a.jpg", "Görsel", {"GPS"}, "x"), auditEntry("/b.pdf", "PDF", {"XMP"}, "y")};
    const MetadataAuditReportSheet sheet(report);
    const struct {
        const char* title;
        const char* value;
        // The "Riskli" tile counts entries of the report, not severities: both entries count,
        // though the one tagged XMP would only be rated as cleaned.
        ColorRole tint;
    } tiles[] = {
        {"Taranan", "7", ColorRole::blue}, {"Riskli", "2", ColorRole::orange}, {"Mod", "Maksimum", ColorRole::accent}};
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.title);
        const QString name = QString::fromUtf8(tile.title);
        // The tiles are found by object names that contain their title, so these names are part of
        // what the sheet must keep. The sheet need not be shown for this.
        auto* card = sheet.findChild<CardFrame*>(QStringLiteral("metadataAudit.tile.%1").arg(name));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->cardTint(), tile.tint);
        auto* value = card->findChild<QLabel*>(QStringLiteral("metadataAudit.tileValue.%1").arg(name));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text(), QString::fromUtf8(tile.value));
        // The expected colour is worked out from the label's own palette, so the check holds in
        // light and dark themes.
        EXPECT_EQ(value->palette().color(QPalette::WindowText), kitColor(tile.tint, value->palette()));
    }
}

// A group's action is a sentence: wrapped to the sheet's width, it shows whole with its count of files
// after it, and its row stays within the view.
TEST(WizardAuditSheet, AGroupRowWrapsItsActionAndKeepsItsCount) {
    MetadataAuditReport report;
    report.scannedFileCount = 2;
    report.mode = MetadataProtectionMode::aggressive;
    const char* longAction =
        "Görsel yeniden işlenerek EXIF, GPS, XMP, ICC profili ve gömülü küçük resim kayıtları temizlenecek.";
    report.entries = {auditEntry("/photos/tatil.jpg", "Görsel", {"GPS"}, longAction),
                      auditEntry("/photos/tatil.xmp", "Yan Dosya", {}, "Kısa.")};
    MetadataAuditReportSheet sheet(report);
    sheet.resize(700, 560);
    sheet.show();
    QApplication::processEvents();
    // A second round handles events that were posted during the first, so that the row rectangles
    // read below have settled.
    QApplication::processEvents();
    QTreeView* view = sheet.findingsView();
    auto* delegate = qobject_cast<AuditGroupDelegate*>(view->itemDelegateForColumn(0));
    ASSERT_NE(delegate, nullptr);
    // The two entries have different actions and so form two groups of one file each, one with a
    // long text and one with a short one.
    for (int group = 0; group < view->model()->rowCount(); ++group) {
        const QModelIndex index = view->model()->index(group, 0);
        const QString count = index.data(MetadataAuditFindingsModel::GroupCountRole).toString();
        SCOPED_TRACE(count.toStdString());
        EXPECT_EQ(count, QStringLiteral("1 dosya"));
        const QRect row = view->visualRect(index);
        // QRect::right() is the last pixel inside the rectangle, so the limit is the viewport's
        // width less one.
        EXPECT_LE(row.right(), view->viewport()->width() - 1) << "the row runs out of view";
        const int width = row.width() - 24;  // less the branch and the margins
        const QString shown =
            index.data(MetadataAuditFindingsModel::GroupActionRole).toString() + QStringLiteral(" · ") + count;
        EXPECT_TRUE(shown.endsWith(QStringLiteral(" · 1 dosya"))) << shown.toStdString();
        QFont bold = view->font();
        bold.setBold(true);
        // Bold text is wider and wraps sooner. The text is measured as wrapped into the row's
        // width, with a frame far taller than needed so that only the width limits it, and the
        // resulting height has to fit the row.
        EXPECT_LE(QFontMetrics(bold).boundingRect(QRect(0, 0, width, 100'000), int(Qt::TextWordWrap), shown).height(),
                  row.height())
            << shown.toStdString();
    }
}

// The rows share one height, taken from the first, a group's row without tags: a finding's tag capsules
// still fit their row whole, not cut at its top and bottom.
TEST(WizardAuditSheet, EveryFindingsRowHoldsItsTagCapsulesWhole) {
    MetadataAuditReport report;
    report.scannedFileCount = 3;
    report.mode = MetadataProtectionMode::standard;
    report.entries = {auditEntry("/foto/Deniz Fotoğrafı.jpg", "Görsel", {"EXIF", "GPS", "TIFF Alanları"}, "a"),
                      auditEntry("/foto/Ekran görüntüsü.png", "Görsel", {"PNG Metin Alanları"}, "a"),
                      auditEntry("/belge/rapor.pdf", "PDF", {"XMP"}, "b")};
    MetadataAuditReportSheet sheet(report);
    sheet.resize(680, 540);
    sheet.show();
    QApplication::processEvents();
    QTreeView* view = sheet.findingsView();
    // Column 3 holds the tags; its delegate is asked directly how much height the capsules need.
    QAbstractItemDelegate* tags = view->itemDelegateForColumn(3);
    ASSERT_NE(tags, nullptr);
    int rows = 0;
    for (int group = 0; group < view->model()->rowCount(); ++group) {
        const QModelIndex parent = view->model()->index(group, 0);
        for (int row = 0; row < view->model()->rowCount(parent); ++row, ++rows) {
            const QModelIndex index = view->model()->index(row, 3, parent);
            SCOPED_TRACE(view->model()->index(row, 0, parent).data().toString().toStdString());
            // The option gets the view's palette, state and font, so the size hint is worked out
            // for the font the view really uses.
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.font = view->font();
            // A row inside a collapsed group has an empty rectangle of height 0, so this also
            // fails if the groups are not open.
            EXPECT_GE(view->visualRect(index).height(), tags->sizeHint(option, index).height());
        }
    }
    // Two findings under "a" and one under "b". Without this count the test would pass on an empty
    // model, whose loops never run.
    EXPECT_EQ(rows, 3);
}

TEST(WizardVaultDestination, NormalisationTable) {
    struct Row {
        const char* chosen;
        bool carrier;
        const char* expected;
    };
    // Repeated endings collapse to one and keep their case, so "Kasa.NV.NV" becomes "Kasa.NV". A
    // foreign ending is kept and ".nv" is added behind it, as in "x.txt.nv". With a carrier image
    // the chosen picture name stays as it is.
    const Row rows[] = {
        {"/d/Kasa", false, "/d/Kasa.nv"},       {"/d/Kasa.nv.nv", false, "/d/Kasa.nv"},
        {"/d/Kasa.NV", false, "/d/Kasa.NV"},    {"/d/Kasa.NV.NV", false, "/d/Kasa.NV"},
        {"/d/photo.png", true, "/d/photo.png"}, {"/d/x.txt", false, "/d/x.txt.nv"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(normalizedVaultPath(QString::fromUtf8(row.chosen), row.carrier), QString::fromUtf8(row.expected));
    EXPECT_EQ(proposedVaultFileName(QString()), QStringLiteral("Kasa.nv"));
    // The proposal takes the carrier's extension but not its name; without a carrier it is a plain
    // vault name.
    EXPECT_EQ(proposedVaultFileName(QStringLiteral("/p/pic.png")), QStringLiteral("GizliArsiv.png"));
}

}  // namespace
}  // namespace nuvra
