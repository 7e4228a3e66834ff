#pragma once

namespace nuvra {

class ClipboardAccess;
class FileDialogs;
class WorkspaceServices;

// The desktop seams a view may need, handed down from the main window: the file panels, the
// clipboard, and reveal/open in the file manager (the engine's workspace services). Tests pass fakes.
struct ViewServices {
    FileDialogs* fileDialogs = nullptr;
    ClipboardAccess* clipboard = nullptr;
    WorkspaceServices* workspace = nullptr;
};

// The real clipboard (process-wide, created on first use) with the given panels and workspace services.
ViewServices systemViewServices(FileDialogs* fileDialogs, WorkspaceServices* workspace);

}  // namespace nuvra
