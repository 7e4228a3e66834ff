#include "Views/Main/ActivityMonitor.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace nuvra {

ActivityMonitor::ActivityMonitor(std::function<void()> onActivity, QObject* parent)
    : QObject(parent), m_onActivity(std::move(onActivity)) {}

ActivityMonitor::~ActivityMonitor() { remove(); }

void ActivityMonitor::install() {
    if (m_installed || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void ActivityMonitor::remove() {
    if (!m_installed) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
}

bool ActivityMonitor::isActivity(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            return true;
        case QEvent::MouseButtonPress: {
            const Qt::MouseButton button = static_cast<const QMouseEvent*>(event)->button();
            return button == Qt::LeftButton || button == Qt::RightButton;
        }
        default:
            return false;
    }
}

bool ActivityMonitor::eventFilter(QObject* watched, QEvent* event) {
    // An application filter sees an event once per receiver it propagates through; only the window
    // system's delivery to a widget counts (widgets and windows, not every QObject).
    if (isActivity(event) && watched->isWidgetType()) m_onActivity();
    return false;
}

}  // namespace nuvra
