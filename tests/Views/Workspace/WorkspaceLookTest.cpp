// How the workspace looks: its background, and at its foot the card of the last operation and the status
// bar's step line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <string>

#include "Core/ByteCountFormatter.h"
#include "Engine/ArchiveEngine.h"
#include "Engine/Operations/OperationController.h"
#include "Engine/Recovery/RecoveryController.h"
#include "Engine/Session/SessionController.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/Kit/ViewServices.h"
#include "Views/Workspace/ArchiverWorkspaceView.h"
#include "Views/Workspace/OperationSummaryCard.h"
#include "Views/Workspace/WorkspaceStates.h"
#include "support/EngineWidgetFixture.h"

namespace nuvra {
namespace {

class WorkspaceLookTest : public testsupport::EngineWidgetFixture<> {};

OperationSummary summaryOfKind(OperationSummary::Kind kind) {
    OperationSummary summary;
    summary.kind = kind;
    summary.title = QStringLiteral("Kasa oluşturuldu");
    summary.message = QStringLiteral("Yeni kasa hazır.");
    summary.itemCount = 3;
    summary.totalSize = 1'250'000;
    return summary;
}

// The tile alone, drawn on a clear image: what its own painting leaves where.
QImage tilePicture(SymbolTile& tile) {
    QImage picture(tile.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    tile.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// Each kind's symbol stands on a 32 × 32 tile of its colour at 12 % opacity with corners of radius 8.
TEST_F(WorkspaceLookTest, TheSymbolStandsOnATileOfTheKindsColour) {
    using K = OperationSummary::Kind;
    for (const K kind :
         {K::created, K::opened, K::extracted, K::batchCreated, K::healthChecked, K::compared, K::reported}) {
        SCOPED_TRACE(int(kind));
        OperationSummaryCard card(summaryOfKind(kind), true);
        auto* tile = card.findChild<SymbolTile*>(QStringLiteral("workspace.summaryCard.symbol"));
        ASSERT_NE(tile, nullptr);
        const SummaryCardStyle style = summaryCardStyle(kind);
        EXPECT_EQ(tile->symbol(), style.symbol);
        EXPECT_EQ(tile->tint(), colorRole(style.tint));
        EXPECT_EQ(tile->size(), QSize(32, 32));
        const QImage picture = tilePicture(*tile);
        // An edge's middle is the faint tile; the corner lies outside the rounding.
        const QColor edge = picture.pixelColor(16, 1);
        const QColor tint = kitColor(colorRole(style.tint), tile->palette());
        EXPECT_NEAR(edge.alphaF(), 0.12, 0.01);
        EXPECT_NEAR(edge.red(), tint.red(), 3);
        EXPECT_NEAR(edge.green(), tint.green(), 3);
        EXPECT_NEAR(edge.blue(), tint.blue(), 3);
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(picture.pixelColor(1, 1).alpha(), 0);
    }
}

// Only the count is semibold; the size is the small caption in the secondary colour.
TEST_F(WorkspaceLookTest, OnlyTheCountIsHeavyAndTheSizeIsSecondary) {
    OperationSummaryCard card(summaryOfKind(OperationSummary::Kind::created), true);
    const struct {
        const char* name;
        QString text;
        bool bold;
        ColorRole color;
    } cases[] = {
        {"workspace.summaryCard.count", QStringLiteral("3 dosya"), true, ColorRole::primaryText},
        {"workspace.summaryCard.size", sharedByteCountFormatter().string(1'250'000), false, ColorRole::secondaryText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = card.findChild<QLabel*>(QString::fromLatin1(c.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->font(), kitFont(TextStyle::caption2, QApplication::font(label), {.bold = c.bold}));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), kitColor(c.color, card.palette()));
    }
}

// The running operation's step under the status line is the small caption in the secondary colour.
TEST_F(WorkspaceLookTest, TheStatusBarsStepLineIsSecondary) {
    engine->operations().beginProcessing(QStringLiteral("Arşiv çıkarılıyor"), QStringLiteral("Dosya 3 / 12"));
    CompactInfoBar bar(engine->operations(), engine->openVault(), engine->creation());
    bar.show();
    settle();
    auto* step = bar.findChild<ElidedLabel*>(QStringLiteral("main.statusDetail"));
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->isVisible());
    EXPECT_EQ(step->text(), QStringLiteral("Dosya 3 / 12"));
    EXPECT_EQ(step->font(), kitFont(TextStyle::caption2, QApplication::font(step)));
    EXPECT_EQ(step->palette().color(QPalette::WindowText), kitColor(ColorRole::secondaryText, bar.palette()));
}

QColor mixedOver(const QColor& under, const QColor& over, double opacity) {
    return QColor::fromRgbF(under.redF() + (over.redF() - under.redF()) * opacity,
                            under.greenF() + (over.greenF() - under.greenF()) * opacity,
                            under.blueF() + (over.blueF() - under.blueF()) * opacity);
}

void expectNearColour(const QColor& seen, const QColor& expected) {
    const std::string both = seen.name().toStdString() + " for " + expected.name().toStdString();
    EXPECT_NEAR(seen.red(), expected.red(), 1) << both;
    EXPECT_NEAR(seen.green(), expected.green(), 1) << both;
    EXPECT_NEAR(seen.blue(), expected.blue(), 1) << both;
}

// The background runs from the window colour at the top leading corner to the accent colour at 4 % over it
// at the bottom trailing one, mirrored for a right-to-left layout.
TEST_F(WorkspaceLookTest, TheBackgroundRunsFromTheWindowColourToAFaintAccent) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(int(direction));
        ArchiverWorkspaceView view(WorkspaceControllers::of(*engine), engine->recovery(), engine->session(), *store,
                                   ViewServices{});
        view.setLayoutDirection(direction);
        view.resize(600, 400);
        QImage picture(view.size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        view.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
        const QColor window = view.palette().color(QPalette::Window);
        const QColor trailing = mixedOver(window, kitColor(ColorRole::accent, view.palette()), 0.04);
        const bool leftToRight = direction == Qt::LeftToRight;
        expectNearColour(picture.pixelColor(leftToRight ? 0 : 599, 0), window);
        expectNearColour(picture.pixelColor(leftToRight ? 599 : 0, 399), trailing);
    }
}

}  // namespace
}  // namespace nuvra
