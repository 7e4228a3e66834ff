#pragma once

namespace nuvra {

// Whether recording a history entry also announces it as a completion notification.
enum class HistoryNotice { announce, silent };

}  // namespace nuvra
