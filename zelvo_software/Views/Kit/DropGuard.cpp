#include "Views/Kit/DropGuard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace nuvra::DropGuard {

namespace {

constexpr char kRefusesDrops[] = "nuvraRefusesDrops";

// QDropEvent has no setter for what the source offers; its fields are protected, reached as its own
// subclass may.
struct CopyOnlyOffer : QDropEvent {
    static void narrow(QDropEvent* event) {
        event->*(&CopyOnlyOffer::m_actions) = Qt::CopyAction;
        event->*(&CopyOnlyOffer::m_defaultAction) = Qt::CopyAction;
        event->*(&CopyOnlyOffer::m_dropAction) = Qt::CopyAction;
    }
};

// The text field a drag over `widget` reaches: the field itself, or the edit whose viewport it is.
QWidget* textFieldAt(QWidget* widget) {
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        return widget;
    auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
    if (area && area->viewport() == widget && (qobject_cast<QTextEdit*>(area) || qobject_cast<QPlainTextEdit*>(area)))
        return area;
    return nullptr;
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        QWidget* field = textFieldAt(widget);
        // Text moved inside one field is the field's own business.
        const bool withinField = field && (drop->source() == field || drop->source() == widget);
        if (field && field->property(kRefusesDrops).toBool()) return refuse(drop);
        if (withinField) return false;
        if (field && drop->mimeData() && drop->mimeData()->hasUrls()) return refuse(drop);
        if (!(drop->possibleActions() & Qt::CopyAction)) return refuse(drop);
        CopyOnlyOffer::narrow(drop);
        return false;
    }

private:
    static bool refuse(QDropEvent* event) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return true;
    }
};

}  // namespace

void install() {
    static QPointer<Filter> installed;
    if (installed || !qApp) return;
    installed = new Filter(qApp);
    qApp->installEventFilter(installed);
}

void refuseAllDrops(QWidget* field) { field->setProperty(kRefusesDrops, true); }

}  // namespace nuvra::DropGuard
