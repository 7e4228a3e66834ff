/*
 * Turns a vault's health report into the words, symbols and tints of a panel, without touching a
 * widget. makeCentreHealthPanelState builds the whole: it takes the status style from
 * healthStatusStyle, spreads that style's tint over the chips, and nests the result of
 * makeCertificatePreviewState. Dates and sizes go through the formatters passed in, and nothing is
 * kept between calls.
 */
#include "Views/Centres/CentreHealthPanelState.h"

namespace nuvra {
namespace {

const QString kNoValue = QStringLiteral("--");

}  // namespace

SymbolStyle healthStatusStyle(VaultVerificationStatus status) {
    switch (status) {
        case VaultVerificationStatus::notRun: return {QStringLiteral("shield.lefthalf.filled"), StateTint::orange};
        case VaultVerificationStatus::verified: return {QStringLiteral("checkmark.shield.fill"), StateTint::green};
        case VaultVerificationStatus::failed: return {QStringLiteral("xmark.shield.fill"), StateTint::red};
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new status is not handled.
    return {};
}

CertificatePreviewState makeCertificatePreviewState(const VaultHealthReport& report,
                                                    const QList<OperationHistoryEntry>& recentReports,
                                                    const DateFormatter& dates) {
    CertificatePreviewState state;
    // The first entry is taken as it comes, with no sorting here, so the caller's order decides
    // the date. It may differ from the date tile below, which reads the report's own checkedAt.
    if (!recentReports.isEmpty()) state.headerDate = dates.string(recentReports.first().timestamp);
    state.tiles = {
        {QString::fromUtf8(NUVRA_TEXT("Durum")), rawValue(report.verificationStatus)},
        {QString::fromUtf8(NUVRA_TEXT("Kapsam")), QString::number(report.fileCount)},
        {QString::fromUtf8(NUVRA_TEXT("Tarih")), report.checkedAt ? dates.string(*report.checkedAt) : kNoValue},
        {QString::fromUtf8(NUVRA_TEXT("Not")),
         QString::fromUtf8(report.notesActive ? NUVRA_TEXT("Aktif") : NUVRA_TEXT("Yok"))},
    };
    return state;
}

CentreHealthPanelState makeCentreHealthPanelState(const std::optional<VaultHealthReport>& report, const CentreHealthPanelInputs& inputs,
                                      const QList<OperationHistoryEntry>& recentReports, const DateFormatter& dates,
                                      const ByteCountFormatter& sizes) {
    CentreHealthPanelState state;
    // Without a report the inputs are not looked at either: the button's text and both enabled
    // flags keep the defaults of the state.
    if (!report) return state;
    state.hasReport = true;
    state.status = healthStatusStyle(report->verificationStatus);
    state.badgeWord = rawValue(report->verificationStatus);
    state.archiveName = report->archiveName;
    if (report->checkedAt) state.checkedAtText = dates.string(*report->checkedAt);
    state.sizeTiles = {
        {QString::fromUtf8(NUVRA_TEXT("Dosya")), QString::number(report->fileCount)},
        {QString::fromUtf8(NUVRA_TEXT("İçerik")), sizes.string(report->totalSize)},
        {QString::fromUtf8(NUVRA_TEXT("Kasa")), report->archiveSize ? sizes.string(*report->archiveSize) : kNoValue},
        {QString::fromUtf8(NUVRA_TEXT("Mod")), report->compression},
    };
    const StateTint tint = state.status.tint;
    // The chips repeat the overall status rather than separate results. Two can depart from it: a
    // warning turns Metadata orange, and a missing check date does the same to the certificate
    // chip. A verified, dated report with a warning thus shows four green chips and one orange.
    state.chips = {
        {QStringLiteral("Manifest"), QStringLiteral("list.bullet.rectangle"), tint},
        {QStringLiteral("Hash"), QStringLiteral("number"), tint},
        {QString::fromUtf8(NUVRA_TEXT("Yol Güvenliği")),
         QStringLiteral("point.topleft.down.curvedto.point.bottomright.up"), tint},
        {QStringLiteral("Metadata"), QStringLiteral("tag.fill"), report->warningMessage ? StateTint::orange : tint},
        {QString::fromUtf8(NUVRA_TEXT("Sertifika")), QStringLiteral("doc.badge.gearshape"),
         report->checkedAt ? tint : StateTint::orange},
    };
    state.certificate = makeCertificatePreviewState(*report, recentReports, dates);
    // A running check is tested first, so its word wins whether or not an earlier check left a
    // date.
    if (inputs.isHealthCheckRunning)
        state.checkButtonText = QString::fromUtf8(NUVRA_TEXT("Sürüyor"));
    else if (!report->checkedAt)
        state.checkButtonText = QString::fromUtf8(NUVRA_TEXT("Kontrol Et"));
    else
        state.checkButtonText = QString::fromUtf8(NUVRA_TEXT("Tekrar Kontrol Et"));
    state.isCheckEnabled = !inputs.isBusy && inputs.hasActiveVaultContent;
    // The certificate needs a verified status but no active vault content, while the check button
    // needs the content and no particular status. Being busy disables both.
    state.isCertificateEnabled = !inputs.isBusy && report->verificationStatus == VaultVerificationStatus::verified;
    state.compressionRatioText = report->compressionRatioText();
    return state;
}

}  // namespace nuvra
