/*
 * Folds repeated refresh requests into one deferred call, using a flag and a zero-length timer.
 */
#include "Views/Kit/RefreshCoalescer.h"

#include <QTimer>

namespace nuvra {

RefreshCoalescer::RefreshCoalescer(QObject* parent, std::function<void()> refresh)
    : QObject(parent), m_refresh(std::move(refresh)) {}

void RefreshCoalescer::schedule() {
    if (m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the call, so that a request made during the refresh schedules another.
        m_pending = false;
        m_refresh();
    });
}

}  // namespace nuvra
