/*
 * Checks how makeStatusBarState turns the workspace's inputs into what the status bar shows. Each
 * row edits a copy of an idle baseline for the inputs and another for the expected state, so it
 * spells out just what differs from idle. One loop runs the rows and compares the results field by
 * field.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Core/ByteCountFormatter.h"
#include "Views/Workspace/StatusBarState.h"

namespace nuvra {
namespace {

struct StatusBarCase {
    const char* name;
    StatusBarInputs inputs;
    StatusBarState expected;
};

// Starts from default inputs with the message "Hazır" and lets the row's edit change them. An edit
// that does nothing gives the idle case.
StatusBarInputs statusInputs(std::function<void(StatusBarInputs&)> edit) {
    StatusBarInputs in;
    in.statusMessage = QStringLiteral("Hazır");
    edit(in);
    return in;
}

// The idle counterpart of statusInputs: the info symbol and the same message. The message must
// match the one there, since the rows expect it to pass through unchanged.
StatusBarState statusState(std::function<void(StatusBarState&)> edit) {
    StatusBarState state;
    state.symbol = QStringLiteral("info.circle");
    state.status = QStringLiteral("Hazır");
    edit(state);
    return state;
}

TEST(StatusBarState, Rules) {
    // Taken from the shared formatter instead of written out, so the expected text follows its
    // format.
    const QString twoKilobytes = sharedByteCountFormatter().string(2048);
    const StatusBarCase cases[] = {
        {"idle: info symbol, no block, no size", statusInputs([](auto&) {}), statusState([](auto&) {})},
        {"busy without a fraction: indeterminate bar, no step",
         statusInputs([](auto& in) {
             in.isProcessing = true;
             // A null step name counts as no step, so the expected detail stays at its default.
             in.progressDetail = QString();
         }),
         statusState([](auto& s) {
             s.symbol = QStringLiteral("gearshape.2.fill");
             s.showsProgress = true;
         })},
        {"busy with a fraction and a step",
         statusInputs([](auto& in) {
             in.isProcessing = true;
             in.progressValue = 0.42;
             in.progressDetail = QStringLiteral("a.txt");
         }),
         statusState([](auto& s) {
             s.symbol = QStringLiteral("gearshape.2.fill");
             s.showsProgress = true;
             s.fraction = 0.42;
             s.detail = QStringLiteral("a.txt");
         })},
        {"a leftover step or fraction shows nothing while idle",
         statusInputs([](auto& in) {
             // Progress is left at 1.0 without isProcessing, as after a finished operation; the
             // bar must not show it.
             in.progressValue = 1.0;
             in.progressDetail = QStringLiteral("a.txt");
         }),
         statusState([](auto&) {})},
        {"an empty warning shows no capsule", statusInputs([](auto& in) { in.archiveWarningMessage = QString(); }),
         statusState([](auto&) {})},
        {"a warning shows",
         statusInputs([](auto& in) { in.archiveWarningMessage = QStringLiteral("Kasa salt okunur"); }),
         statusState([](auto& s) { s.warning = QStringLiteral("Kasa salt okunur"); })},
        {"staged items show their size",
         statusInputs([](auto& in) {
             in.hasStagedItems = true;
             in.stagingSizeSummary.mainBytes = 2048;
             // Hidden bytes stay out of the text: the size shown is that of the 2048 main bytes,
             // not the sum of 1,050,624.
             in.stagingSizeSummary.hiddenBytes = 1 << 20;
         }),
         statusState([&](auto& s) { s.sizeText = twoKilobytes; })},
        {"sizes being computed",
         statusInputs([](auto& in) {
             in.hasStagedItems = true;
             // While sizes are being computed, a waiting text takes the place of a number.
             in.stagingSizeSummary.isCalculating = true;
         }),
         statusState([](auto& s) { s.sizeText = QStringLiteral("Boyut hesaplanıyor..."); })},
        {"only hidden items staged: no size",
         statusInputs([](auto& in) { in.stagingSizeSummary.hiddenBytes = 4096; }), statusState([](auto&) {})},
        {"a vault is open: no size whatever is staged",
         statusInputs([](auto& in) {
             // Same staged items and main size as the row that shows a size; preview mode alone
             // must suppress it.
             in.isPreviewMode = true;
             in.hasStagedItems = true;
             in.stagingSizeSummary.mainBytes = 2048;
         }),
         statusState([](auto&) {})},
    };
    for (const StatusBarCase& c : cases) {
        // Adds the row's name to each failure below, as all rows share the same checks.
        SCOPED_TRACE(c.name);
        const StatusBarState actual = makeStatusBarState(c.inputs);
        // Compared one field at a time, so a failure names the field that differs.
        EXPECT_EQ(actual.symbol, c.expected.symbol);
        EXPECT_EQ(actual.status, c.expected.status);
        EXPECT_EQ(actual.warning, c.expected.warning);
        EXPECT_EQ(actual.sizeText, c.expected.sizeText);
        EXPECT_EQ(actual.showsProgress, c.expected.showsProgress);
        EXPECT_EQ(actual.detail, c.expected.detail);
        EXPECT_EQ(actual.fraction, c.expected.fraction);
    }
}

}  // namespace
}  // namespace nuvra
