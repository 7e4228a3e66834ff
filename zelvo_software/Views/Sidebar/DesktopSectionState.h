#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// What the "Masaüstü" section shows: exactly one of three states, then one button.
struct DesktopSectionState {
    enum class Kind { access, empty, list };
    enum class ButtonAction { requestAccess, refresh };

    // At most this many Desktop items are listed; the rest are not reachable from the sidebar.
    static constexpr qsizetype kListedItemLimit = 12;

    Kind kind = Kind::empty;
    QString explanation;  // the access state's text, looked up
    QStringList rows;     // the list state's locations, in the engine's order
    QString buttonTitle;  // looked up
    ButtonAction buttonAction = ButtonAction::refresh;
};

DesktopSectionState desktopSectionState(bool requiresPermission, const std::optional<QString>& accessMessage,
                                        const QStringList& desktopFiles);

}  // namespace nuvra
