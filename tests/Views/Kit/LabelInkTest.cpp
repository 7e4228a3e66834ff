// Every label of the kit keeps its letters whole at the height a layout gives it: the dots of İ and Ü
// above and the tails of g, j, p, q and y below stay clear of its top and bottom edges.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/Pill.h"
#include "Views/Kit/PlainLabel.h"
#include "Views/Kit/ShrinkingLabel.h"
#include "Views/Kit/StatusBadge.h"
#include "Views/Kit/SymbolHeading.h"
#include "Views/Kit/WrappedValueText.h"
#include "Views/Wizard/WizardWidgets.h"

namespace nuvra {
namespace {

// The capitals carry dots, a breve and cedillas and the small letters have tails, so a single line
// reaches towards both the top and the bottom edge. The same string is how textWidgets recognises
// a label that shows text.
const QString kLetters = QStringLiteral("İÜĞŞÇÖ gjpqy");

// The rows of a picture that hold ink: a pixel far from the picture's most common colour (its background),
// between the rounded ends a capsule has.
QList<int> inkedRows(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Counts how often each colour occurs; the most frequent one is taken as the background, so no
    // caller has to name the colour of a badge or a notice.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    // Starts below any possible count, so the first colour is always accepted. With an empty
    // picture nothing is counted and the result is an empty list.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    QList<int> rows;
    // Leaves out one picture height at each side, more than the half height a capsule's round end
    // takes. At 360 x 20 the columns 20 to 339 are read. A picture no wider than twice its height
    // has no column left and yields no rows, which the caller reports as missing ink.
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.height(); x < image.width() - image.height(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Takes the largest difference over the four channels, so ink that differs in just one
            // of them is found too. With a background of 240, a value of 205 (35 away) is passed
            // over as a faint edge and 195 (45 away) counts as ink.
            const int difference =
                std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                          std::abs(qBlue(p) - qBlue(background)), std::abs(qAlpha(p) - qAlpha(background))});
            if (difference > 40) {
                // The break after this adds each row at most once, and rows are visited from the
                // top, so the first and last entries are the outermost inked rows.
                rows.append(y);
                break;
            }
        }
    return rows;
}

// The widgets inside `root` (itself included) that draw the text.
QList<QWidget*> textWidgets(QWidget* root) {
    QList<QWidget*> found;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // findChildren() returns descendants only, so the root is put in by hand; a plain label or a
    // badge is itself the widget to look at.
    all.prepend(root);
    for (QWidget* w : all) {
        // An ordinary QLabel must show exactly the test letters, which leaves out labels that hold
        // a symbol. The kit's own text widgets are recognised by type.
        const auto* label = qobject_cast<QLabel*>(w);
        if ((label && label->text() == kLetters) || qobject_cast<ElidedLabel*>(w) || qobject_cast<ShrinkingLabel*>(w) ||
            qobject_cast<WrappedValueText*>(w) || qobject_cast<StatusBadge*>(w))
            found.append(w);
    }
    return found;
}

TEST(KitLabels, EveryLabelKeepsItsDotsAndTailsInsideItsEdges) {
    using Make = std::function<QWidget*()>;
    // Holds functions and not finished widgets, so that every pass builds a fresh one after the
    // application font has changed. The caller owns the returned pointer until the layout takes it
    // over.
    const struct {
        const char* name;
        Make make;
    } kinds[] = {
        {"plain label", [] { return makePlainLabel(kLetters); }},
        {"plain label, caption2", [] { return makePlainLabel(kLetters, TextStyle::caption2); }},
        {"plain label, caption", [] { return makePlainLabel(kLetters, TextStyle::caption); }},
        {"plain label, subheadline", [] { return makePlainLabel(kLetters, TextStyle::subheadline); }},
        {"plain label, headline", [] { return makePlainLabel(kLetters, TextStyle::headline); }},
        {"plain label, title3", [] { return makePlainLabel(kLetters, TextStyle::title3); }},
        {"elided label",
         [] {
             auto* l = new ElidedLabel(kLetters);
             setTextStyle(l, TextStyle::caption2);
             return l;
         }},
        {"elided label, caption",
         [] {
             auto* l = new ElidedLabel(kLetters);
             setTextStyle(l, TextStyle::caption, {.bold = true});
             return l;
         }},
        {"shrinking label",
         [] {
             auto* l = new ShrinkingLabel;
             l->setText(kLetters);
             setTextStyle(l, TextStyle::caption2);
             return l;
         }},
        {"symbol heading",
         [] { return new SymbolHeading(QStringLiteral("wand.and.stars"), kLetters, TextStyle::headline); }},
        {"symbol heading, caption",
         [] { return new SymbolHeading(QStringLiteral("info.circle"), kLetters, TextStyle::caption); }},
        {"pill", [] { return new Pill(kLetters, QStringLiteral("lock.fill")); }},
        {"status badge", [] { return new StatusBadge(kLetters); }},
        {"notice", [] { return new NoticeBox(kLetters); }},
        {"wrapped value", [] { return new WrappedValueText(kLetters, 1); }},
        {"caption", [] { return makeCaption(kLetters, nullptr); }},
        {"small caption", [] { return makeCaption(kLetters, nullptr, true); }},
    };
    // The window's own size and the smaller ones a desktop may choose (7 pt is about 9 px).
    struct WindowFontKept {
        // Remembers the application font and puts it back in the destructor, so the font is
        // restored even when an ASSERT leaves the test early; later tests in the process would
        // otherwise run with the last size set.
        QFont font = QApplication::font();
        ~WindowFontKept() { QApplication::setFont(font); }
    } kept;
    for (const double points : {7.0, 7.5, 8.0, 9.0, 10.0}) {
        // Starts from the remembered font each time, so only the size varies between passes.
        QFont base = kept.font;
        base.setPointSizeF(points);
        QApplication::setFont(base);
        for (const auto& kind : kinds) {
            SCOPED_TRACE(::testing::Message() << kind.name << " over " << points << " pt");
            // Squeezed by its layout to the least height it allows.
            auto holder = std::make_unique<QWidget>();
            // The holder owns the layout and, through it, the label, so both go away with the
            // holder at the end of each pass.
            auto* column = new QVBoxLayout(holder.get());
            column->setContentsMargins(0, 0, 0, 0);
            QWidget* label = kind.make();
            column->addWidget(label);
            // The height is exactly the least the layout accepts, while the width is at least 360:
            // a hint of 120 x 17 gives 360 x 17, and 400 x 17 stays as it is. The wide side keeps
            // enough columns for inkedRows.
            holder->resize(holder->minimumSizeHint().expandedTo(QSize(360, 0)).width(),
                           holder->minimumSizeHint().height());
            holder->show();
            QApplication::processEvents();
            const QList<QWidget*> texts = textWidgets(label);
            // If a kind's text widget were not recognised, the loop below would have nothing to
            // check and the kind would pass unseen.
            ASSERT_FALSE(texts.isEmpty());
            for (QWidget* text : texts) {
                const QImage picture = text->grab().toImage();
                const QList<int> rows = inkedRows(picture);
                ASSERT_FALSE(rows.isEmpty()) << "no ink";
                // One clear row is required at each edge. In a picture 18 px high the rows run
                // from 0 to 17, so ink may lie in rows 1 to 16. The limit uses the picture's
                // height and not the widget's, so it also holds on a scaled display.
                EXPECT_GT(rows.first(), 0) << "ink on the top edge of a " << picture.height() << " px high label";
                EXPECT_LT(rows.last(), picture.height() - 1)
                    << "ink on the bottom edge of a " << picture.height() << " px high label";
            }
        }
    }
}

}  // namespace
}  // namespace nuvra
