#pragma once

#include <QString>
#include <QUuid>

namespace nuvra {

// The alert the main window shows. Every alert gets a new identity, so two alerts with equal texts are
// still two alerts.
struct AppAlert {
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;

    friend bool operator==(const AppAlert&, const AppAlert&) = default;
};

}  // namespace nuvra
