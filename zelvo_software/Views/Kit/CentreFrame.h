#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "Views/Kit/KitColors.h"

class QPushButton;
class QVBoxLayout;

namespace nuvra {

// The frame every centre sheet shares: a header row (the centre's symbol in its colour, the title over a
// one-line explanation), bands separated by hairlines, one scrolling content area and a footer whose
// last button, "Kapat", is the default and closes the sheet. A centre adds its parts in that order.
class CentreFrame : public QDialog {
    Q_OBJECT
public:
    struct Header {
        QString symbol;
        ColorRole tint = ColorRole::accent;
        QString title;  // also the window's title
        QString explanation;
    };

    explicit CentreFrame(const Header& header, QWidget* parent = nullptr);

protected:
    // A band under what came before (the header or another band), with a hairline under it.
    void addBand(QWidget* band);
    // A band that is a column with 16-point margins, for the centre to fill.
    QVBoxLayout* addBandColumn(int spacing);
    // The scrolling column with 16-point margins; the scroll area carries `objectName` for tests.
    QVBoxLayout* addScrollingContent(const QString& objectName, int spacing);
    // The content area as one widget that scrolls itself (a list view), in place of the scrolling column.
    void addContent(QWidget* content);
    // The footer: the `leading` buttons, flexible space, then "Kapat".
    void addFooter(const QList<QPushButton*>& leading = {});

private:
    QVBoxLayout* m_layout;
};

// A sheet button whose text is looked up; it never becomes the default by focus.
QPushButton* makeCentreButton(const char* text, const QString& objectName);

}  // namespace nuvra
