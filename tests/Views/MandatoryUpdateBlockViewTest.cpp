#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/SymbolMap.h"
#include "Views/Kit/SymbolTile.h"
#include "Views/MandatoryUpdateBlockView.h"
#include "Views/support/GoldenImage.h"

namespace nuvra {
namespace {

// A long explanation from the feed wraps onto as many lines as it needs; none is cut.
TEST(MandatoryUpdateBlockView, ExplanationKeepsItsFullHeight) {
    const QString sentence = QStringLiteral("Bu sürümde kasaların açılışını etkileyen bir güvenlik sorunu giderildi. ");
    for (int sentences : {1, 4, 9}) {
        SCOPED_TRACE(sentences);
        MandatoryUpdateBlockView view;
        view.setContent(QStringLiteral("Nuvra 2.0"), sentence.repeated(sentences).trimmed(), true);
        view.resize(900, 700);
        view.show();
        QApplication::processEvents();
        for (const char* name : {"mandatoryUpdateDetail", "mandatoryUpdateRequirement"}) {
            auto* label = view.findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisible());
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
        }
    }
}

// The card's icon is the kit's red stop sign on its faint red tile, as on every other desktop the
// application draws it, not whatever the style offers for a critical message.
TEST(MandatoryUpdateBlockView, IconIsTheKitsRedOctagonWithAnExclamationMark) {
    MandatoryUpdateBlockView view;
    view.setContent(QStringLiteral("Nuvra 2.0"), QStringLiteral("Bu sürüm artık desteklenmiyor."), true);
    auto* icon = view.findChild<SymbolTile*>(QStringLiteral("mandatoryUpdateIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->symbol(), QStringLiteral("exclamationmark.octagon.fill"));
    EXPECT_EQ(icon->tint(), ColorRole::red);
    EXPECT_EQ(icon->sizeHint(), QSize(72, 72));

    // The symbol itself: an octagon (its flat top reaches further out than a circle's would) with the
    // exclamation mark's bar cut out above the centre.
    const QImage shape = SymbolMap::pixmap(QStringLiteral("exclamationmark.octagon.fill"), 160, Qt::red).toImage();
    const auto opaque = [&](int x, int y) { return qAlpha(shape.pixel(x, y)) > 128; };
    EXPECT_TRUE(opaque(105, 14)) << "the top edge is flat out to the octagon's corner";
    EXPECT_TRUE(opaque(14, 105)) << "so is the left edge";
    EXPECT_FALSE(opaque(3, 3)) << "the corners are cut";
    EXPECT_FALSE(opaque(80, 59)) << "the exclamation mark's bar";
    EXPECT_FALSE(opaque(80, 112)) << "the exclamation mark's dot";
    EXPECT_TRUE(opaque(80, 100)) << "between the bar and the dot";
    EXPECT_TRUE(opaque(40, 80));

    testing::prepareForScreenshot(view, QSize(900, 620));
    EXPECT_MATCHES_GOLDEN(view, "Main/mandatory_update");
}

}  // namespace
}  // namespace nuvra
