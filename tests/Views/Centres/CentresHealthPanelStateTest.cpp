/*
 * Checks how a health report becomes the texts, tints and button states of the health panel, and
 * the tiles of the certificate preview. Reports come from one helper and pass through
 * makeCentreHealthPanelState or makeCertificatePreviewState together with fixed date and size
 * formatters. A table covers the combinations of verification status, check time and running
 * operation, while the later tests change single report fields to isolate their effect.
 */
#include <gtest/gtest.h>

#include "Views/Centres/CentreHealthPanelState.h"

using namespace nuvra;

namespace {

// Both the locale and the time zone are fixed, as the same timestamp would otherwise give
// different text, or even another day, on another machine.
const DateFormatter& centresDates() {
    static const DateFormatter dates(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc());
    return dates;
}
const ByteCountFormatter& centresSizes() {
    static const ByteCountFormatter sizes(QLocale(QLocale::English, QLocale::UnitedStates));
    return sizes;
}

// The check time is set apart from the status, so a test can also build a failed report that has
// no time.
VaultHealthReport centresReport(VaultVerificationStatus status, bool checked) {
    VaultHealthReport report;
    report.archiveName = "kasa.nv";
    report.fileCount = 12345;
    report.totalSize = 2'000'000;
    report.archiveSize = 1'500'000;
    report.compression = "Normal";
    report.verificationStatus = status;
    if (checked) report.checkedAt = Date::fromUnixSeconds(1'800'000'000);
    return report;
}

// Keeps the order of the chips, so the comparisons check which chip has a tint and not just how
// many do.
QList<StateTint> chipTints(const CentreHealthPanelState& state) {
    QList<StateTint> tints;
    for (const auto& chip : state.chips) tints << chip.tint;
    return tints;
}

QString u(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST(CentresHealthPanelState, StateTable) {
    using V = VaultVerificationStatus;
    const auto o = StateTint::orange, g = StateTint::green, r = StateTint::red;
    struct Case {
        const char* name;
        std::optional<VaultHealthReport> report;
        CentreHealthPanelInputs inputs;
        bool hasReport;
        const char* symbol;
        const char* badge;
        // The last of the five follows the check time: a failed report gives four reds and then
        // red with a time, but orange without one.
        QList<StateTint> chips;
        // "Tekrar Kontrol Et" goes with a report that has a check time, whatever its status;
        // without one the text is "Kontrol Et". While the check itself runs it is "Sürüyor", but
        // another running operation leaves the text alone.
        const char* button;
        // True only when nothing is running and there is vault content.
        bool checkEnabled;
        // True only for a verified report while nothing is running. Unlike the check button it
        // does not need vault content, as the last case shows.
        bool certificateEnabled;
    };
    // The resting state: no operation running and vault content present. Cases that differ from it
    // spell out their own flags.
    const CentreHealthPanelInputs open{false, false, true};
    const std::vector<Case> cases{
        {"no vault", std::nullopt, open, false, "", "", {}, "", false, false},
        {"summary", centresReport(V::notRun, false), open, true, "shield.lefthalf.filled", "Yapılmadı",
         {o, o, o, o, o}, "Kontrol Et", true, false},
        {"running", centresReport(V::notRun, false), {true, true, true}, true, "shield.lefthalf.filled",
         "Yapılmadı", {o, o, o, o, o}, "Sürüyor", false, false},
        {"verified", centresReport(V::verified, true), open, true, "checkmark.shield.fill", "Doğrulandı",
         {g, g, g, g, g}, "Tekrar Kontrol Et", true, true},
        {"verified, other operation running", centresReport(V::verified, true), {true, false, true}, true,
         "checkmark.shield.fill", "Doğrulandı", {g, g, g, g, g}, "Tekrar Kontrol Et", false, false},
        {"failed", centresReport(V::failed, true), open, true, "xmark.shield.fill", "Başarısız", {r, r, r, r, r},
         "Tekrar Kontrol Et", true, false},
        {"failed without a check time", centresReport(V::failed, false), open, true, "xmark.shield.fill",
         "Başarısız", {r, r, r, r, o}, "Kontrol Et", true, false},
        {"no vault content", centresReport(V::verified, true), {false, false, false}, true,
         "checkmark.shield.fill", "Doğrulandı", {g, g, g, g, g}, "Tekrar Kontrol Et", false, true},
    };
    for (const Case& c : cases) {
        const CentreHealthPanelState state = makeCentreHealthPanelState(c.report, c.inputs, {}, centresDates(), centresSizes());
        SCOPED_TRACE(c.name);
        EXPECT_EQ(state.hasReport, c.hasReport);
        // Without a report the remaining expectations have nothing to compare, and c.report->
        // below would dereference an empty optional.
        if (!c.hasReport) continue;
        EXPECT_EQ(state.status.symbol, c.symbol);
        EXPECT_EQ(state.badgeWord, u(c.badge));
        EXPECT_EQ(chipTints(state), c.chips);
        EXPECT_EQ(state.checkButtonText, u(c.button));
        EXPECT_EQ(state.isCheckEnabled, c.checkEnabled);
        EXPECT_EQ(state.isCertificateEnabled, c.certificateEnabled);
        EXPECT_EQ(state.checkedAtText.has_value(), c.report->checkedAt.has_value());
    }
}

TEST(CentresHealthPanelState, WarningTurnsOnlyTheMetadataChipOrange) {
    auto report = centresReport(VaultVerificationStatus::verified, true);
    // The verified report would otherwise give five greens, so the one orange, fourth in the row,
    // can only come from this message.
    report.warningMessage = "uyarı";
    const auto state = makeCentreHealthPanelState(report, {false, false, true}, {}, centresDates(), centresSizes());
    const auto g = StateTint::green;
    EXPECT_EQ(chipTints(state), (QList<StateTint>{g, g, g, StateTint::orange, g}));
}

TEST(CentresHealthPanelState, TilesAndRatio) {
    auto report = centresReport(VaultVerificationStatus::verified, true);
    auto state = makeCentreHealthPanelState(report, {}, {}, centresDates(), centresSizes());
    ASSERT_EQ(state.sizeTiles.size(), 4);
    // The file count appears as plain digits, with no thousands separator, even though the
    // formatters use the US locale.
    EXPECT_EQ(state.sizeTiles[0], (CompactTileText{"Dosya", "12345"}));
    EXPECT_EQ(state.sizeTiles[1].value, centresSizes().string(2'000'000));
    EXPECT_EQ(state.sizeTiles[2].value, centresSizes().string(1'500'000));
    EXPECT_EQ(state.sizeTiles[3], (CompactTileText{"Mod", "Normal"}));
    EXPECT_TRUE(state.compressionRatioText.has_value());

    // An unknown archive size must show as dashes rather than as zero, and it also removes the
    // ratio, which needs both sizes.
    report.archiveSize.reset();
    state = makeCentreHealthPanelState(report, {}, {}, centresDates(), centresSizes());
    EXPECT_EQ(state.sizeTiles[2].value, "--");
    EXPECT_FALSE(state.compressionRatioText);
    // The archive size is put back so that the zero total is the only reason left for the ratio to
    // be absent.
    report.archiveSize = 10;
    report.totalSize = 0;
    EXPECT_FALSE(makeCentreHealthPanelState(report, {}, {}, centresDates(), centresSizes()).compressionRatioText);
}

TEST(CentresHealthPanelState, CertificatePreview) {
    auto report = centresReport(VaultVerificationStatus::notRun, false);
    auto preview = makeCertificatePreviewState(report, {}, centresDates());
    // The header date comes from the history entries, not from the report, so an empty history
    // leaves it unset.
    EXPECT_FALSE(preview.headerDate);
    EXPECT_EQ(preview.tiles, (QList<CompactTileText>{{"Durum", u("Yapılmadı")},
                                                      {"Kapsam", "12345"},
                                                      {"Tarih", "--"},
                                                      {"Not", "Yok"}}));
    report = centresReport(VaultVerificationStatus::verified, true);
    report.notesActive = true;
    OperationHistoryEntry newest;
    newest.kind = OperationSummary::Kind::reported;
    newest.status = OperationHistoryEntry::Status::failed;  // a failed export still dates the header
    newest.timestamp = Date::fromUnixSeconds(1'900'000'000);
    // A copy that differs only in its time. The check time of 1'800'000'000 lies between the two
    // entries, so all three dates differ and taking the wrong one for the header or the date tile
    // fails the test.
    OperationHistoryEntry older = newest;
    older.timestamp = Date::fromUnixSeconds(1'700'000'000);
    // The newest entry goes first in the list.
    preview = makeCertificatePreviewState(report, {newest, older}, centresDates());
    EXPECT_EQ(preview.headerDate, centresDates().string(newest.timestamp));
    EXPECT_EQ(preview.tiles[0].value, u("Doğrulandı"));
    EXPECT_EQ(preview.tiles[2].value, centresDates().string(*report.checkedAt));
    EXPECT_EQ(preview.tiles[3].value, "Aktif");
}
