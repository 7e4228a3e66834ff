#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Platform/StagedFilesMessage.h"

class QLocalServer;
class QLocalSocket;

namespace nuvra {

// One running instance per user. A later launch hands its files (possibly none) over a local socket in the
// user's private runtime folder to the running instance and ends; when no instance answers, the launch
// becomes the instance and listens. Each side checks that the other runs as the same user (SO_PEERCRED).
class SingleInstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        forwarded,    // the running instance took the files: this launch can end
        listening,    // this launch is the instance now
        unavailable,  // no private folder, or an instance that does not answer: run on alone
    };

    // `socketFolder`: a folder checked by PrivateRuntimeFolder; an empty one makes every launch alone.
    explicit SingleInstanceChannel(QString socketFolder, QObject* parent = nullptr);
    ~SingleInstanceChannel() override;

    // Waits at most a few seconds in all. `handOver` travels with the files, also to our own listener.
    Outcome forwardOrListen(const QStringList& paths, HandOver handOver = HandOver::open);

    // The socket's folder of this user: $XDG_RUNTIME_DIR/nuvra, checked; empty when it fails the checks.
    static QString defaultSocketFolder();

signals:
    // Absolute paths handed over by a later launch and what it asks of them; an empty list asks only for
    // the window.
    void filesReceived(const QStringList& paths, nuvra::HandOver handOver);

private:
    enum class Attempt { forwarded, noInstance, failed };
    Attempt forward(const QStringList& paths, HandOver handOver);
    void accept();
    void read(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_buffers;  // what each connection sent so far
};

// The user id of the process at the other end of a connected local socket, or -1 when unknown.
qint64 peerUserID(qintptr socketDescriptor);

}  // namespace nuvra
