/*
 * Bundles the caller's panels and workspace services with one clipboard object shared by all
 * calls.
 */
#include "Views/Kit/ViewServices.h"

#include "Views/Kit/ClipboardAccess.h"

namespace nuvra {

ViewServices systemViewServices(FileDialogs* fileDialogs, WorkspaceServices* workspace) {
    static SystemClipboard clipboard;
    return ViewServices{fileDialogs, &clipboard, workspace};
}

}  // namespace nuvra
