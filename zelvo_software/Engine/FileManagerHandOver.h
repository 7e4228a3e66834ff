#pragma once

namespace nuvra {

class ArchiveEngine;
class SingleInstanceChannel;

// The file manager's "stage the selection" action starts `nuvra --stage FILE...`; whichever launch
// becomes the running instance stages those files, its own and every later launch's, on the engine's
// main staging list, whatever they are (a vault or a picture too). An empty hand-over only asks for the
// window and stages nothing; files handed over to be opened are the window's to route.
void acceptFileManagerHandOver(SingleInstanceChannel& channel, ArchiveEngine& engine);

}  // namespace nuvra
