/*
 * Chooses what the desktop section shows from the permission flag, the access message and the file
 * list.
 */
#include "Views/Sidebar/DesktopSectionState.h"

#include "Core/Localization.h"

namespace nuvra {

DesktopSectionState desktopSectionState(bool requiresPermission, const std::optional<QString>& accessMessage,
                                        const QStringList& desktopFiles) {
    DesktopSectionState state;
    // A missing permission wins over the file list: even when files are passed in, the rows stay
    // empty.
    if (requiresPermission) {
        state.kind = DesktopSectionState::Kind::access;
        // The engine publishes its messages already looked up.
        state.explanation = accessMessage ? *accessMessage
                                          : localized("Masaüstü dosyalarını göstermek için erişim vermeniz gerekiyor.");
        state.buttonTitle = localized("Erişimi Yeniden Dene");
        state.buttonAction = DesktopSectionState::ButtonAction::requestAccess;
        return state;
    }
    state.kind = desktopFiles.isEmpty() ? DesktopSectionState::Kind::empty : DesktopSectionState::Kind::list;
    // mid() stops at the end of the list: 15 files give the first 12 rows, 5 files give all 5, and
    // none give an empty list.
    state.rows = desktopFiles.mid(0, DesktopSectionState::kListedItemLimit);
    state.buttonTitle = localized("Yenile");
    state.buttonAction = DesktopSectionState::ButtonAction::refresh;
    return state;
}

}  // namespace nuvra
