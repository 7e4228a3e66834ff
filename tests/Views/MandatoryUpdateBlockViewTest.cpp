#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "Views/MandatoryUpdateBlockView.h"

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

}  // namespace
}  // namespace nuvra
