#pragma once

// Small pieces the wizard's pages share: a segmented choice and the notice box.

#include <QLabel>
#include <QWidget>

#include "Views/Kit/KitColors.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/NoticeBox.h"
#include "Views/Kit/StateTint.h"

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace nuvra {

class ElidedLabel;
class SymbolLabel;

// A row of exclusive, checkable buttons; arrow keys move the choice.
class WizardSegmentedControl : public QWidget {
    Q_OBJECT
public:
    WizardSegmentedControl(const QStringList& titles, QWidget* parent = nullptr);
    int currentIndex() const;
    // Programmatic; emits nothing.
    void setCurrentIndex(int index);

signals:
    void activated(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QButtonGroup* m_group;
};

// The colour of a tint on the current palette.
QColor tintColor(StateTint tint, const QPalette& palette);

// The wizard's warning or error box: the kit's notice, orange with the information symbol or red with
// the warning triangle, its message in the caption style and the tint.
class WizardNoticeBox : public NoticeBox {
    Q_OBJECT
public:
    explicit WizardNoticeBox(QWidget* parent = nullptr);
    void showNotice(const QString& message, bool isError);
};

// A destructive action's plain button: no border, the caption font, red text.
void setDestructivePlainLook(QPushButton* button);

// A caption label in the secondary colour.
QLabel* makeCaption(const QString& text, QWidget* parent, bool small = false);

// A chosen file's symbol and name: the name on one line, cut in the middle so that its end shows, so that the
// page never asks for more width. Named `objectName` + "Symbol" and + "Name".
struct ChosenFileLine {
    SymbolLabel* symbol;
    ElidedLabel* name;
};
ChosenFileLine makeChosenFileLine(const QString& symbol, int symbolSize, TextStyle style, ColorRole role,
                                  const QString& objectName, QWidget* parent);

}  // namespace nuvra
