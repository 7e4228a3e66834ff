#pragma once

// An HTTPS server on 127.0.0.1 inside the test process, with a certificate made for the test, and the
// client settings that trust exactly that certificate.

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QSslServer>
#include <QUrl>
#include <functional>
#include <optional>

namespace nuvra::testing {

struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QList<std::pair<QByteArray, QByteArray>> headers;  // names lower-cased
    QByteArray body;
    std::optional<QByteArray> header(const QByteArray& name) const;
};

class LoopbackHttpsServer : public QObject {
    Q_OBJECT
public:
    // What to send back: the whole raw answer, or nothing at all (the connection stays open, silent).
    using Responder = std::function<std::optional<QByteArray>(const ReceivedRequest&)>;

    explicit LoopbackHttpsServer(Responder responder = {});
    ~LoopbackHttpsServer() override;

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    QUrl url(const QString& path) const;
    QSslConfiguration clientConfiguration() const;
    const QList<ReceivedRequest>& requests() const { return m_requests; }

    // A complete answer with a Content-Length, and extra header lines ("Name: value\r\n").
    static QByteArray answer(int status, const QByteArray& body, const QByteArray& extraHeaders = {});

private:
    void serve(QSslSocket* socket);

    QSslServer m_server;
    QSslCertificate m_certificate;
    Responder m_responder;
    QList<ReceivedRequest> m_requests;
};

}  // namespace nuvra::testing
