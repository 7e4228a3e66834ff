#include "Platform/ApplicationActivity.h"

#include <QGuiApplication>

namespace nuvra {

bool isApplicationActive() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace nuvra
