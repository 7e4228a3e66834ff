#pragma once

#include <QObject>
#include <functional>

namespace nuvra {

// Engine notifications come in bursts (a health check publishes a hundred fractions): however many
// arrive in one event-loop turn, the view refreshes once, when the loop comes back. Made as a child of
// the view, it never calls into a view that is gone.
class RefreshCoalescer : public QObject {
    Q_OBJECT
public:
    RefreshCoalescer(QObject* parent, std::function<void()> refresh);

    bool isPending() const { return m_pending; }

public slots:
    void schedule();

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};

}  // namespace nuvra
