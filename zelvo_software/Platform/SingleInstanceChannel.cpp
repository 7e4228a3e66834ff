/*
 * Passes file paths from one process to another over a local socket. forwardOrListen first acts as
 * a client through forward, and opens a server only when that finds no instance. From then on
 * accept and read gather each client's bytes until they decode as a whole message, answer with one
 * byte and emit filesReceived. The client side blocks with timeouts, while the listening side runs
 * from the event loop.
 */
#include "Platform/SingleInstanceChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "Platform/PrivateRuntimeFolder.h"
#include "Platform/StagedFilesMessage.h"

namespace nuvra {

namespace {

const QString kSocketName = QStringLiteral("instance");
constexpr int kConnectTimeoutMs = 1000;
// Applies to each wait on its own: once for sending the message, then again for the answer.
constexpr int kAnswerTimeoutMs = 5000;
// A client that connects and then stalls is dropped.
constexpr int kClientTimeoutMs = 5000;
constexpr char kAccepted = 'A';

// An unknown peer gives -1, which no user id widened to 64 bits can equal, so it is refused.
bool isSameUser(const QLocalSocket& socket) { return peerUserID(socket.socketDescriptor()) == qint64(::geteuid()); }

}  // namespace

qint64 peerUserID(qintptr socketDescriptor) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (socketDescriptor < 0 ||
        ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return qint64(credentials.uid);
}

QString SingleInstanceChannel::defaultSocketFolder() {
    return PrivateRuntimeFolder::ensure(QStringLiteral("nuvra")).value_or(QString());
}

SingleInstanceChannel::SingleInstanceChannel(QString socketFolder, QObject* parent)
    : QObject(parent), m_socketPath(socketFolder.isEmpty() ? QString() : QDir(socketFolder).filePath(kSocketName)) {}

SingleInstanceChannel::~SingleInstanceChannel() = default;

SingleInstanceChannel::Outcome SingleInstanceChannel::forwardOrListen(const QStringList& paths, HandOver handOver) {
    // Once this object listens, forwarding would connect to its own server and block the thread
    // that has to answer.
    if (m_socketPath.isEmpty() || m_server) return Outcome::unavailable;
    QStringList absolute;
    // Resolved here because a relative path means something only in this launch's working
    // directory; decode also refuses paths without a leading slash.
    for (const QString& path : paths) absolute.append(QFileInfo(path).absoluteFilePath());

    // Two launches at once: the one that loses the race to listen finds the other's socket next time.
    for (int round = 0; round < 2; ++round) {
        switch (forward(absolute, handOver)) {
            case Attempt::forwarded:
                return Outcome::forwarded;
            case Attempt::failed:
                return Outcome::unavailable;
            case Attempt::noInstance:
                break;
        }
        auto* server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (server->listen(m_socketPath)) {
            m_server = server;
            connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::accept);
            // Our own launch's files go the same way as a later launch's.
            if (!absolute.isEmpty())
                QTimer::singleShot(0, this, [this, absolute, handOver] { emit filesReceived(absolute, handOver); });
            return Outcome::listening;
        }
        // Listening failed, so m_server stays null and the next round starts with forward again.
        delete server;
    }
    return Outcome::unavailable;
}

// Only a refused connection or a missing socket counts as noInstance. A timeout or any other error
// is failed, so a running but slow instance is not replaced by a second listener.
SingleInstanceChannel::Attempt SingleInstanceChannel::forward(const QStringList& paths, HandOver handOver) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        // A socket file with no one listening is left over from an instance that ended without closing it.
        // The folder is ours alone, so removing it cannot pull away another user's socket.
        if (socket.error() == QLocalSocket::ConnectionRefusedError) QLocalServer::removeServer(m_socketPath);
        return socket.error() == QLocalSocket::ConnectionRefusedError ||
                       socket.error() == QLocalSocket::ServerNotFoundError
                   ? Attempt::noInstance
                   : Attempt::failed;
    }
    // Checked before the write, so the paths do not reach a process of another user.
    if (!isSameUser(socket)) return Attempt::failed;
    socket.write(StagedFilesMessage::encode(paths, handOver));
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs)) return Attempt::failed;
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs)) return Attempt::failed;
    }
    char answer = 0;
    // The answer comes only after the receiver has decoded the whole message; a connection closed
    // without it means the files were not taken.
    return socket.getChar(&answer) && answer == kAccepted ? Attempt::forwarded : Attempt::failed;
}

void SingleInstanceChannel::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Only the address is used here, as a key. Without this, a later socket at the same
        // address could inherit old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        if (!isSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Runs from the connection's start and is not renewed by data, so sending slowly does not
        // extend it. The socket as context cancels the timer when it is destroyed.
        QTimer::singleShot(kClientTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Bytes that came before readyRead was connected may not be signalled again.
        if (socket->bytesAvailable() > 0) read(socket);
    }
}

void SingleInstanceChannel::read(QLocalSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    // Reads at most one byte past the limit: enough for decode to see that the message is too
    // long, without buffering more.
    buffer += socket->read(StagedFilesMessage::maximumSize() + 1 - buffer.size());
    const StagedFilesMessage::Decoded decoded = StagedFilesMessage::decode(buffer);
    if (decoded.status == StagedFilesMessage::Status::incomplete && buffer.size() <= StagedFilesMessage::maximumSize())
        return;
    // Ends the `buffer` reference, so nothing below may use it; `decoded` holds its own paths.
    m_buffers.remove(socket);
    if (decoded.status != StagedFilesMessage::Status::complete) {
        socket->abort();
        return;
    }
    socket->putChar(kAccepted);
    socket->flush();
    socket->disconnectFromServer();
    emit filesReceived(decoded.paths, decoded.handOver);
}

}  // namespace nuvra
