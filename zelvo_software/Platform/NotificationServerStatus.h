#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// Whether a notification server answers on the session bus, which one, and what it can show. There is
// no permission prompt on the Linux desktop: a server that answers delivers, and no server delivers nothing.
struct NotificationServerStatus {
    bool isAvailable = false;
    QStringList capabilities;
    // The server's own name and version as it gives them ("dunst", "1.9.0"); empty where it gave none.
    QString name;
    QString version;

    friend bool operator==(const NotificationServerStatus&, const NotificationServerStatus&) = default;
};

}  // namespace nuvra
