#pragma once

#include <QObject>

class QSocketNotifier;

namespace nuvra {

// Turns SIGTERM and SIGINT into a signal on the GUI thread: the handler only writes the signal's number
// to a pipe, and the event loop reads it, so the shutdown runs as a normal quit. One instance at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace nuvra
