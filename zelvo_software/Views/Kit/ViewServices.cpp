#include "Views/Kit/ViewServices.h"

#include "Views/Kit/ClipboardAccess.h"
#include "Views/Kit/FileDialogs.h"

namespace nuvra {

ViewServices systemViewServices(WorkspaceServices* workspace) {
    static SystemFileDialogs dialogs;
    static SystemClipboard clipboard;
    return ViewServices{&dialogs, &clipboard, workspace};
}

}  // namespace nuvra
