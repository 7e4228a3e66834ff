/*
 * Gathers the texts of a widget tree and works out what Qt would display for each. Texts taken as
 * rich are laid out in a document that notes requested resources; the others are kept as given.
 * The tree walk labels each result with its source, and the final check searches these results for
 * names that were altered, treated as markup or missing.
 */
#include "Views/support/ShownText.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/ShrinkingLabel.h"

namespace nuvra::testing {

namespace {

// Records what a rendering asks for and hands back nothing, so no file is read.
class RecordingDocument : public QTextDocument {
public:
    QStringList asked;

protected:
    // The resource type is not looked at, so any kind of request is recorded.
    QVariant loadResource(int, const QUrl& name) override {
        asked << name.toString();
        return {};
    }
};

// A button's text as drawn: "&&" is one "&", a lone "&" marks the mnemonic and is not drawn.
QString withoutMnemonic(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "Save && &Quit" becomes "Save & Quit". An ampersand at the very end has nothing to mark
        // and is kept.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

QString describe(const QObject* object, const char* which) {
    return QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName() + u' ' +
           QString::fromLatin1(which);
}

void addModel(QList<ShownText>& texts, const QAbstractItemView* view, const QModelIndex& parent, int depth) {
    const QAbstractItemModel* model = view->model();
    // The depth limit ends the recursion even for a model whose rows always report children.
    // Depths 0 to 8 are read.
    if (!model || depth > 8) return;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            // Item views draw their display text as it is (our delegates too); their tooltips are Qt's.
            ShownText display = asQtShows(index.data(Qt::DisplayRole).toString(), false);
            display.where = describe(view, "row");
            texts << display;
            ShownText tip = asQtShowsToolTip(index.data(Qt::ToolTipRole).toString());
            tip.where = describe(view, "row tooltip");
            texts << tip;
        }
        // Children are looked up under column 0 only, the usual place for them in Qt's tree
        // models. A row without any returns from the call with nothing added.
        addModel(texts, view, model->index(row, 0, parent), depth + 1);
    }
}

}  // namespace

ShownText asQtShows(const QString& given, bool rich) {
    ShownText text{{}, given, given, rich, {}};
    if (!rich) return text;
    RecordingDocument document;
    document.setHtml(given);
    (void)document.size();  // laid out, as a label or tooltip lays it out: pictures are asked for here
    // Tags and entities are gone from this text: "<b>kalın ad.md" comes out as "kalın ad.md", so a
    // later search for the original name does not find it.
    text.shown = document.toPlainText();
    // Must follow the layout above, or pictures requested during it would be absent from the list.
    text.loaded = document.asked;
    return text;
}

ShownText asQtShowsToolTip(const QString& given) { return asQtShows(given, Qt::mightBeRichText(given)); }

QList<ShownText> shownTexts(const QWidget* root) {
    // findChildren returns descendants only, so the root is put in by hand. Visibility is not
    // tested, so texts of hidden widgets are gathered as well.
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>()) widgets << child;
    QList<ShownText> texts;
    for (const QWidget* widget : widgets) {
        if (!widget->toolTip().isEmpty()) {
            ShownText tip = asQtShowsToolTip(widget->toolTip());
            tip.where = describe(widget, "tooltip");
            texts << tip;
        }
        ShownText text;
        // The first matching kind decides how the text is read. A widget of no listed kind
        // contributes its tooltip alone.
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            const Qt::TextFormat format = label->textFormat();
            text = asQtShows(label->text(), format == Qt::RichText ||
                                                 (format == Qt::AutoText && Qt::mightBeRichText(label->text())));
        } else if (const auto* elided = qobject_cast<const ElidedLabel*>(widget)) {
            text = asQtShows(elided->text(), false);
        } else if (const auto* shrinking = qobject_cast<const ShrinkingLabel*>(widget)) {
            text = asQtShows(shrinking->text(), false);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            text = asQtShows(button->text(), false);
            // Only the shown text loses its mnemonic marks; the given text stays raw for the
            // messages.
            text.shown = withoutMnemonic(button->text());
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            // A header shows the model's header data, not its rows.
            if (!qobject_cast<const QHeaderView*>(view)) addModel(texts, view, QModelIndex(), 0);
            // The rows carry their own descriptions already, and the view has no single text to
            // add.
            continue;
        } else {
            continue;
        }
        text.where = describe(widget, "text");
        texts << text;
    }
    return texts;
}

::testing::AssertionResult namesShownAsTheyAre(const QWidget* root, const QStringList& names) {
    const QList<ShownText> texts = shownTexts(root);
    QStringList faults;
    for (const ShownText& text : texts) {
        // Any requested resource is a fault, whether or not the text holds one of the names.
        if (!text.loaded.isEmpty())
            faults << text.where + QStringLiteral(": asked for ") + text.loaded.join(QStringLiteral(", ")) +
                          QStringLiteral(" (given ") + text.given + u')';
        if (!text.rich) continue;
        // A rich text is a fault as soon as it holds a name verbatim, even if its rendering
        // happened to leave that name unchanged.
        for (const QString& name : names)
            if (text.given.contains(name)) faults << text.where + QStringLiteral(": given as rich text: ") + text.given;
    }
    for (const QString& name : names) {
        bool seen = false;
        // One text that shows the name in full is enough, and it may be longer than the name.
        for (const ShownText& text : texts) seen = seen || text.shown.contains(name);
        if (!seen) faults << QStringLiteral("never shown as it is: ") + name;
    }
    if (faults.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.join(u'\n').toStdString();
}

// The first name asks for the file that ProbePicture creates by default, so a view that really
// loads it can be caught there. The entity name would read "a & b.csv" if rendered, and so count
// as not shown.
QStringList markupNames() {
    return {QStringLiteral("<img src=probe-item.png><b>KALIN.txt"), QStringLiteral("<img width=20000 height=20000>x.txt"),
            QStringLiteral("<b>kalın ad.md"), QStringLiteral("a &amp; b.csv"), QStringLiteral("<a href=ornek.invalid>bağ.txt")};
}

}  // namespace nuvra::testing
