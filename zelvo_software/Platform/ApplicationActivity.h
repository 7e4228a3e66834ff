#pragma once

namespace nuvra {

// True while one of the application's windows has the focus; false without a GUI application.
bool isApplicationActive();

}  // namespace nuvra
