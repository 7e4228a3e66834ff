#pragma once

// What a person sees of the texts under a widget, as Qt shows them: a label or a tooltip Qt takes for rich
// text is rendered (the pictures it names asked for, never loaded), so a name given to Qt as markup shows.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

class QWidget;

namespace nuvra::testing {

struct ShownText {
    QString where;       // the widget's class and object name, and which of its texts
    QString given;       // what the view handed to Qt
    QString shown;       // what Qt shows of it
    bool rich = false;   // Qt took it for rich text
    QStringList loaded;  // the resources (pictures) its rendering asked for
};

// Qt's reading of a text in a format: AutoText is rich when Qt::mightBeRichText says so.
ShownText asQtShows(const QString& given, bool rich);
ShownText asQtShowsToolTip(const QString& given);

// Every label's text, every widget's tooltip and button text, and the display text and tooltip of every
// row of an item view's model under `root` (root included), as shown.
QList<ShownText> shownTexts(const QWidget* root);

// Each of `names` is shown as it is somewhere under `root`, and no text that holds one verbatim is given to
// Qt as rich text; no rendering asked for a picture.
::testing::AssertionResult namesShownAsTheyAre(const QWidget* root, const QStringList& names);

// Names that look like markup: pictures (one of them huge), bold, a link, an entity.
QStringList markupNames();

}  // namespace nuvra::testing
