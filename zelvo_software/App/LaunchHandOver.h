#pragma once

namespace nuvra {

class ApplicationShell;
class SingleInstanceChannel;

// What a launch hands the running instance: files to stage ("nuvra --stage", the launcher's action) join
// the staging list whatever they are; files to open take the window's route (a possible vault is probed
// and unlocked, anything else staged). Any hand-over, also an empty one, brings the window back, where
// there is no tray too.
void routeLaunchHandOvers(SingleInstanceChannel& channel, ApplicationShell& shell);

}  // namespace nuvra
