#pragma once

#include <QObject>
#include <QPointer>

namespace nuvra {

class ArchiveEngine;

// Runs the shutdown sequence when the application ends. It knows the engine only once the main window
// was first shown, and never keeps it alive.
class NuvraAppDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void setEngine(ArchiveEngine* engine);
    ArchiveEngine* engine() const;

    // Cancels the running work, removes the open vault's decrypted files and empties the temporary root,
    // synchronously. Without an engine nothing happens.
    void applicationWillTerminate();

private:
    QPointer<ArchiveEngine> m_engine;
};

}  // namespace nuvra
